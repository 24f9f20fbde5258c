// Reading documents from outside: the built-in default state and a 100 KB preset through the
// hardened reader, and the preset as the plug-in reads it (reader plus parameter lookups).
// Run: build/korvalin_product_bench --benchmark_filter=read
#include "BinaryData.h"
#include "core/content/Preset.h"
#include "core/parameters/ParameterManager.h"
#include "core/xml/UntrustedXml.h"

#include <benchmark/benchmark.h>

namespace
{
// Real parameter entries repeated until the document passes 100 KB, as a preset with a long
// history of extra data would.
juce::String largePreset()
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset name=\"Large\" tags=\"Big|Long\">\r\n  <Parameters>\r\n");
    for (int i = 0; text.length() < 100 * 1024; ++i) // ASCII: characters are bytes
        text << "    <param name=\"" << (i % 2 == 0 ? "FX" : "Late Volume") << "\" value=\"" << juce::String (i % 100) << "\"/>\r\n";
    return text + "  </Parameters>\r\n</Preset>\r\n";
}

void readDefaultState (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (KorvalinResources::DefaultState_xml,
                                                       (size_t) KorvalinResources::DefaultState_xmlSize).element);
}
BENCHMARK (readDefaultState)->Unit (benchmark::kMicrosecond);

void readLargePresetDocument (benchmark::State& state)
{
    const auto text = largePreset();
    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (text).element);
}
BENCHMARK (readLargePresetDocument)->Unit (benchmark::kMicrosecond);

// JUCE's reader on the same text, for comparison: the price of reading outside input safely.
void readLargePresetDocumentWithJucesReader (benchmark::State& state)
{
    const auto text = largePreset();
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (text));
}
BENCHMARK (readLargePresetDocumentWithJucesReader)->Unit (benchmark::kMicrosecond);

void readLargePresetIntoParameters (benchmark::State& state)
{
    ParameterManager manager (KorvalinResources::KorvalinParameters_xml, KorvalinResources::KorvalinParameters_xmlSize);
    manager.load();
    const auto text = largePreset();
    for (auto _ : state)
    {
        Preset preset (text, manager, false, "Large");
        benchmark::DoNotOptimize (preset.getNumValues());
    }
}
BENCHMARK (readLargePresetIntoParameters)->Unit (benchmark::kMicrosecond);

// Each known hostile document, refused (or, for the well-formed ones, read) by the reader.
void readReproducer (benchmark::State& state)
{
    auto files = juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("reproducers")
                     .findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    files.sort();
    if (state.range (0) >= files.size())
        return state.SkipWithError ("no such reproducer");
    const auto file = files[(int) state.range (0)];
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    state.SetLabel (file.getFileName().toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (bytes.getData(), bytes.getSize()).element);
}
BENCHMARK (readReproducer)->DenseRange (0, 11)->Unit (benchmark::kMicrosecond);
} // namespace
