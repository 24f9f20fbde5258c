// Opening the editor's skin: verifying and opening the signed package, decoding its images and
// building the widget tree, for each installed product skin built by this build. The first build
// of the editor pays all of it on the message thread.
// Run: build/korvalin_skin_bench (one core: taskset -c N build/korvalin_skin_bench).
#include "BinaryData.h"
#include "core/content/Package.h"
#include "effect/KorvalinParameterManager.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/PackageSkin.h"

#include <benchmark/benchmark.h>

namespace
{
    struct Environment
    {
        Environment()
        {
            parameters.load();
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }

        ~Environment() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

        KorvalinParameterManager parameters { KorvalinResources::KorvalinParameters_xml,
                                              KorvalinResources::KorvalinParameters_xmlSize };
        DefaultLookAndFeel lookAndFeel;
    };

    Environment* environment = nullptr;

    juce::File skinFile (const juce::String& theme, const juce::String& size)
    {
        return juce::File (KORVALIN_SKINS_DIR).getChildFile (theme).getChildFile (size + ".zuntskin");
    }

    /** A copy of the package at a path this process has not read: what the process makes of a
        package is kept for the next skin of the same file, so a first build is measured on a
        file seen for the first time. Made and removed outside the timing. */
    struct FreshCopy
    {
        FreshCopy (benchmark::State& state, const juce::File& original) : timing (state)
        {
            timing.PauseTiming();
            original.copyFileTo (file);
            timing.ResumeTiming();
        }

        ~FreshCopy()
        {
            timing.PauseTiming();
            file.deleteFile();
            timing.ResumeTiming();
        }

        benchmark::State& timing;
        juce::File file { juce::File::createTempFile (".zuntskin") };
    };

    // The whole build, as the editor does it: one PackageSkin, the root panel, the skin deleted.
    // The first build of a package in the process (cold) pays its check, images and fonts; later
    // ones (warm) find them made.
    void openAndBuild (benchmark::State& state, const char* theme, const char* size, bool cold)
    {
        auto file = skinFile (theme, size);

        for (auto _ : state)
        {
            std::unique_ptr<FreshCopy> copy;

            if (cold)
                copy = std::make_unique<FreshCopy> (state, file);

            PackageSkin skin (cold ? copy->file : file, &environment->parameters);
            auto root = skin.createRootPanel ({});

            if (root == nullptr)
            {
                state.SkipWithError (skin.getLoadResult().getErrorMessage().toRawUTF8());
                break;
            }

            benchmark::DoNotOptimize (root.get());
        }
    }

    // The parts of it: the signature check and the opening of the archive alone, and every image
    // of the package decoded.
    void verifyOnly (benchmark::State& state, const char* theme, const char* size)
    {
        auto file = skinFile (theme, size);

        for (auto _ : state)
        {
            Package package (file);
            benchmark::DoNotOptimize (package.isValid());
        }
    }

    void decodeAllImages (benchmark::State& state, const char* theme, const char* size)
    {
        auto file = skinFile (theme, size);

        for (auto _ : state)
        {
            FreshCopy copy (state, file);
            PackageSkin skin (copy.file, &environment->parameters);
            skin.openPackage();
            Package names (copy.file);

            for (auto& name : names.findEntries ("*.png", true, 0))
                benchmark::DoNotOptimize (skin.getImage (name).isValid());
        }
    }
}

BENCHMARK_CAPTURE (openAndBuild, Default_1180_cold, "Default", "1180", true)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (openAndBuild, Dark_1180_cold, "Dark", "1180", true)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (openAndBuild, Default_2360_cold, "Default", "2360", true)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (openAndBuild, Default_1180_warm, "Default", "1180", false)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (openAndBuild, Default_2360_warm, "Default", "2360", false)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_CAPTURE (verifyOnly, Default_1180, "Default", "1180")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodeAllImages, Default_1180, "Default", "1180")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Environment env;
    environment = &env;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    environment = nullptr;
    return 0;
}
