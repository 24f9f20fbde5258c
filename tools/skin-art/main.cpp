// Draws the product skin's art (film strips, backgrounds with the wordmark, and one floor plan
// per factory reverb model) and writes its GUI documents, for both themes at both sizes.

#include "Artwork.h"
#include "GuiDocuments.h"

#include "core/content/XmlFiles.h"
#include "core/xml/SafeFile.h"

#include <iostream>

namespace
{
int printUsage()
{
    std::cerr << "Usage: korvalin-skin-art art <reverb-models-folder> <output-folder>\n"
                 "         draws every image of both themes at both sizes into\n"
                 "         <output-folder>/<theme>/<size>/\n"
                 "       korvalin-skin-art documents <reverb-models-folder> <output-folder>\n"
                 "         writes the GUI documents into <output-folder>/<theme>/<size>/\n";
    // Wrong arguments give 2, so a caller can tell them from the 1 that drawArt and writeDocuments
    // return when the work itself fails.
    return 2;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The PNG is encoded in memory first: an invalid image or a failed encoding returns before the
    // file on disk is touched, so an earlier picture stays as it was.
    juce::MemoryOutputStream data;
    juce::PNGImageFormat png;
    if (! image.isValid() || ! png.writeImageToStream (image, data))
        return false;
    return replaceFileContent (file, data.getData(), data.getDataSize());
}

/** The room and the four objects of a reverb-model file (a preset document of parameters). */
bool readRoomPlan (const juce::File& file, artwork::RoomPlan& plan)
{
    auto root = parseXmlFile (file, false);
    if (root == nullptr)
        return false;
    auto* parameters = root->getChildByName ("Parameters");
    if (parameters == nullptr)
        return false;

    // Ties each parameter name to the plan member it fills, so a further number needs just a new
    // row. A parameter the file lacks leaves its member as the caller passed it.
    const std::pair<const char*, float*> fields[] = {
        { "Room Width", &plan.width },   { "Room Length", &plan.length }, { "Mic 1 X", &plan.mic1X },
        { "Mic 1 Y", &plan.mic1Y },      { "Mic 1 Angle", &plan.mic1Angle }, { "Mic 2 X", &plan.mic2X },
        { "Mic 2 Y", &plan.mic2Y },      { "Mic 2 Angle", &plan.mic2Angle }, { "Spk 1 X", &plan.spk1X },
        { "Spk 1 Y", &plan.spk1Y },      { "Spk 1 Angle", &plan.spk1Angle }, { "Spk 2 X", &plan.spk2X },
        { "Spk 2 Y", &plan.spk2Y },      { "Spk 2 Angle", &plan.spk2Angle },
    };
    for (auto* param : parameters->getChildWithTagNameIterator ("param"))
    {
        const auto name = param->getStringAttribute ("name");
        // Names must match exactly, case included, and of two params with the same name the later
        // one wins. A param without a value attribute reads as 0, so a room width without one is
        // turned down by the test at the end.
        for (const auto& field : fields)
            if (name == field.first)
                *field.second = (float) param->getDoubleAttribute ("value");
        if (name == "MS Mode")
            plan.midSide = param->getStringAttribute ("value").equalsIgnoreCase ("On");
    }
    return plan.width > 0.0f && plan.length > 0.0f;
}

int drawArt (const juce::File& modelsFolder, const juce::File& output)
{
    auto models = modelsFolder.findChildFiles (juce::File::findFiles, false, "*.kvrvrb");
    // Tested before anything is drawn, so a mistyped folder stops the run instead of giving a skin
    // without floor plans.
    if (models.isEmpty())
    {
        std::cerr << "korvalin-skin-art: no reverb models in " << modelsFolder.getFullPathName() << "\n";
        return 1;
    }

    int written = 0;
    bool ok = true;
    // A failed write is reported and remembered in ok, but drawing goes on, so one run names each
    // file it could not write.
    const auto put = [&] (const juce::Image& image, const juce::File& file) {
        if (writePng (image, file))
            ++written;
        else
        {
            std::cerr << "korvalin-skin-art: cannot write " << file.getFullPathName() << "\n";
            ok = false;
        }
    };

    // Each theme and size gets ten fixed images and one floor plan per readable model: with 2
    // themes, 2 sizes and 5 models that is 2 x 2 x (10 + 5) = 60 files.
    for (const auto& palette : skinlayout::getPalettes())
        for (const auto& size : guidocs::getSizes())
        {
            // writeDocuments builds its path from the same two names, which puts each document
            // beside the images of its theme and size.
            const auto folder = output.getChildFile (palette.themeName).getChildFile (size.name);
            const int scale = size.scale;
            put (artwork::background (palette, scale), folder.getChildFile (guidocs::images::background));
            put (artwork::knobStrip (palette, scale, false), folder.getChildFile (guidocs::images::knob));
            put (artwork::knobStrip (palette, scale, true), folder.getChildFile (guidocs::images::bipolarKnob));
            put (artwork::switchStrip (palette, scale), folder.getChildFile (guidocs::images::toggle));
            put (artwork::meterStrip (palette, scale), folder.getChildFile (guidocs::images::meter));
            put (artwork::padlockStrip (palette, scale), folder.getChildFile (guidocs::images::padlock));
            put (artwork::buttonStrip (palette, scale, artwork::ButtonIcon::previous), folder.getChildFile (guidocs::images::previous));
            put (artwork::buttonStrip (palette, scale, artwork::ButtonIcon::next), folder.getChildFile (guidocs::images::next));
            put (artwork::buttonStrip (palette, scale, artwork::ButtonIcon::save), folder.getChildFile (guidocs::images::save));
            put (artwork::buttonStrip (palette, scale, artwork::ButtonIcon::settings), folder.getChildFile (guidocs::images::settings));

            for (const auto& model : models)
            {
                // A new plan for each model, so that a value missing from one file is not filled
                // by the model before it. The file is read again for each theme and size, so a bad
                // one is reported once for each of them.
                artwork::RoomPlan plan;
                if (! readRoomPlan (model, plan))
                {
                    std::cerr << "korvalin-skin-art: no room in " << model.getFullPathName() << "\n";
                    ok = false;
                    continue;
                }
                // The picture's name comes from the model's file name without its extension, the
                // same name modelNamesIn hands to the documents; the two must stay in step.
                put (artwork::floorPlan (palette, scale, plan),
                     folder.getChildFile (guidocs::modelPictureFile (model.getFileNameWithoutExtension())));
            }
        }

    std::cout << "Drew " << written << " images into " << output.getFullPathName() << "\n";
    return ok ? 0 : 1;
}

juce::StringArray modelNamesIn (const juce::File& modelsFolder)
{
    juce::StringArray names;
    for (const auto& model : modelsFolder.findChildFiles (juce::File::findFiles, false, "*.kvrvrb"))
        names.add (model.getFileNameWithoutExtension());
    // The folder listing comes in no promised order; sorting keeps the documents the same from run
    // to run. The comparison is case-sensitive, so "Zoo" comes before "attic".
    names.sort (false);
    return names;
}

int writeDocuments (const juce::File& modelsFolder, const juce::File& output)
{
    const auto models = modelNamesIn (modelsFolder);
    bool ok = true;
    for (const auto& palette : skinlayout::getPalettes())
        for (const auto& size : guidocs::getSizes())
        {
            const auto file = output.getChildFile (palette.themeName).getChildFile (size.name).getChildFile (guidocs::documentName);
            file.getParentDirectory().createDirectory();
            if (! replaceFileTextWithCrLf (file, guidocs::makeDocument (palette, size, models)))
            {
                std::cerr << "korvalin-skin-art: cannot write " << file.getFullPathName() << "\n";
                ok = false;
            }
        }
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Resolves a path against the working directory; an absolute one is taken as it is. It reads
    // argv[i] unchecked, so call it only after argc has been tested.
    const auto arg = [&] (int i) { return cwd.getChildFile (juce::CharPointer_UTF8 (argv[i])); };

    if (argc == 4 && juce::String (argv[1]) == "art")
        return drawArt (arg (2), arg (3));
    if (argc == 4 && juce::String (argv[1]) == "documents")
        return writeDocuments (arg (2), arg (3));
    return printUsage();
}
