// Loads a skin package against the product's parameters and prints what the editor would get: the
// load result (or the exact error text) and the component tree. For skin authors and tests; it
// needs no display.

#include "BinaryData.h"
#include "core/xml/SafeFile.h"
#include "effect/KorvalinParameterManager.h"
#include "skin/ContainedComponent.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/Include.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"

#include <cxxabi.h>
#include <iostream>

namespace
{
    int printUsage()
    {
        std::cerr << "Usage: korvalin-skin-probe [--key <public-key-file>] [--document <name>] [--snapshot <file.png>]\n"
                     "                           [--strict] <skin.zuntskin>\n"
                     "  Builds the skin as the editor does and prints \"Result: ok\" or \"Result: error\"\n"
                     "  with the message the editor would show, then the component tree: type, name,\n"
                     "  bounds in the parent panel, bound parameters and decoration container.\n"
                     "  After the tree, \"Findings:\" lists what the build skipped or replaced: elements\n"
                     "  of an unknown type, placeholders shown and why, includes refused, and colours\n"
                     "  that read as fully transparent, each with its line in its document.\n"
                     "  The package must be signed with the key built into this program, or with the\n"
                     "  one given by --key. --snapshot paints the built panel into a PNG file.\n"
                     "  Exit code 0 when a panel was built, 1 when not; with --strict also 1 when\n"
                     "  there is any finding.\n";
        return 2;
    }

    juce::String typeName (const juce::Component& component)
    {
        // typeid on a reference gives the type of the actual object, so a widget shows up as its
        // own class and not as juce::Component.
        int status = 0;
        const char* mangled = typeid (component).name();
        // The demangler allocates its result with malloc, so it must be released with free, not
        // delete.
        std::unique_ptr<char, decltype (&std::free)> readable (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), &std::free);
        // Drops the namespaces: "juce::Label" becomes "Label", and a name without "::" stays
        // whole. If demangling fails, the raw name is used.
        return juce::String (status == 0 && readable != nullptr ? readable.get() : mangled).fromLastOccurrenceOf ("::", false, false);
    }

    juce::String text (juce::Rectangle<int> r)
    {
        return "(" + juce::String (r.getX()) + ", " + juce::String (r.getY()) + ", " + juce::String (r.getWidth())
               + ", " + juce::String (r.getHeight()) + ")";
    }

    // Containers take their place in the panel when their asynchronous move arrives; a tool without
    // a message loop delivers those moves now.
    void deliverPendingMoves (juce::Component& component)
    {
        // Runs the container's pending update at once and does nothing when none is waiting. The
        // walk goes from parent to child, so nested containers are reached too.
        if (auto* container = dynamic_cast<ContainedComponent::Container*> (&component))
            container->handleUpdateNowIfNeeded();

        for (auto* child : component.getChildren())
            deliverPendingMoves (*child);
    }

    // The caller passes the bounds because a decorated widget's own bounds are relative to its
    // container, not to the panel. The container is null for a widget without decoration.
    void printTree (juce::Component& component, juce::Rectangle<int> bounds, int depth,
                    ContainedComponent::Container* container = nullptr)
    {
        juce::String line = juce::String::repeatedString ("  ", depth) + typeName (component)
                            + " \"" + component.getComponentID() + "\" " + text (bounds);

        if (auto* controller = dynamic_cast<ParameterController*> (&component))
            for (int i = 0; i < controller->getNumParameters(); ++i)
                line << " param \"" << controller->getParameter (i)->name << "\"";

        if (container != nullptr)
            line << " container " << typeName (*container) << " " << text (container->getBounds());

        std::cout << line << "\n";

        // Decides where the tree goes on: an Include leads to the component it holds, a Panel to
        // its own children. Other widgets end the branch, so the parts they are built from are not
        // listed.
        juce::Component* inner = &component;

        if (auto* include = dynamic_cast<Include*> (&component))
            inner = include->getIncluded();
        else if (dynamic_cast<Panel*> (&component) == nullptr)
            return;

        // An Include that holds nothing is still printed, but has no line below it.
        if (inner == nullptr)
            return;

        if (inner != &component)
        {
            printTree (*inner, inner->getBounds(), depth + 1);
            return;
        }

        for (auto* child : component.getChildren())
        {
            if (auto* decoration = dynamic_cast<ContainedComponent::Container*> (child))
            {
                // The container gets no line of its own; its widget is printed in its place, moved
                // by the container's position. A container at (100, 40) with a widget at (5, 5,
                // 50, 20) gives (105, 45, 50, 20). An empty container prints nothing.
                if (auto* widget = decoration->getContained())
                    printTree (*widget, widget->getBounds() + decoration->getPosition(), depth + 1, decoration);
            }
            else
            {
                printTree (*child, child->getBounds(), depth + 1);
            }
        }
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::RSAKey key = getPackagePublicKey();
    juce::String documentName;
    juce::File snapshotFile;
    juce::File skinFile;
    bool strict = false;

    for (int i = 1; i < argc; ++i)
    {
        const auto argument = juce::String::fromUTF8 (argv[i]);

        if (argument == "--strict")
        {
            strict = true;
        }
        else if ((argument == "--key" || argument == "--document" || argument == "--snapshot") && i + 1 < argc)
        {
            // Takes the next argument whatever it looks like and steps past it. An option that
            // comes last, with no value after it, falls through to the usage text below.
            const auto value = juce::String::fromUTF8 (argv[++i]);

            if (argument == "--key")
                key = juce::RSAKey (cwd.getChildFile (value).loadFileAsString().trim());
            else if (argument == "--document")
                documentName = value;
            else
                snapshotFile = cwd.getChildFile (value);
        }
        else if (argument.startsWith ("--") || skinFile != juce::File())
        {
            // Reached by an unknown option, an option without its value, or a second skin path.
            return printUsage();
        }
        else
        {
            skinFile = cwd.getChildFile (argument);
        }
    }

    if (skinFile == juce::File())
        return printUsage();

    // Declared before the skin, which is given a pointer to it, so that it is destroyed after the
    // skin and the root panel.
    KorvalinParameterManager parameters (KorvalinResources::KorvalinParameters_xml,
                                         KorvalinResources::KorvalinParameters_xmlSize);
    parameters.load();

    // The editor's look, so that the snapshot shows what the user sees.
    struct EditorLook
    {
        EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        // Runs before the lookAndFeel member is destroyed, so JUCE's default never points to a
        // dead object. The skin and the panel, declared later, are gone by then.
        ~EditorLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
        DefaultLookAndFeel lookAndFeel;
    } editorLook;

    PackageSkin skin (skinFile, &parameters, key);
    auto root = skin.createRootPanel (documentName);

    std::cout << "Skin: " << skinFile.getFullPathName() << "\n";

    if (root == nullptr)
    {
        // The load error goes to standard output because it is the probe's result; usage and
        // snapshot errors go to standard error.
        std::cout << "Result: error\n" << skin.getLoadResult().getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "Result: ok\n";
    // Must come before both the tree and the snapshot, or they would show containers where they
    // stood before their moves.
    deliverPendingMoves (*root);
    printTree (*root, root->getBounds(), 0);

    const auto& report = skin.getReport();

    if (report.isClean())
    {
        std::cout << "Findings: none\n";
    }
    else
    {
        // The total includes findings that were counted but not stored: with 50 stored and 7 not
        // kept it prints 57, then 50 lines and "... and 7 more".
        std::cout << "Findings: " << (int) report.findings.size() + report.notKept << "\n";

        for (auto& finding : report.findings)
            std::cout << "  " << finding.describe() << "\n";

        if (report.notKept > 0)
            std::cout << "  ... and " << report.notKept << " more\n";
    }

    if (snapshotFile != juce::File())
    {
        // Local bounds at scale 1 give an image of the panel's own size, one pixel per unit,
        // wherever the panel is placed.
        auto image = root->createComponentSnapshot (root->getLocalBounds(), false, 1.0f);
        juce::MemoryOutputStream png;

        // The file is replaced only once the encoding has succeeded. A failure ends with 1 even
        // without --strict, although the panel was built and its tree printed.
        if (! juce::PNGImageFormat().writeImageToStream (image, png)
            || ! replaceFileContent (snapshotFile, png.getData(), png.getDataSize()))
        {
            std::cerr << "korvalin-skin-probe: cannot write " << snapshotFile.getFullPathName() << "\n";
            return 1;
        }
    }

    // Reads as (strict and not clean) ? 1 : 0, so without --strict findings are printed but leave
    // the exit code at 0.
    return strict && ! report.isClean() ? 1 : 0;
}
