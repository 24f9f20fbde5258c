#include "BundleHost.h"

#include "BoundedRead.h"
#include "StandardErrorCapture.h"

#include "core/parameters/NumberText.h"
#include "core/xml/DocumentFile.h"
#include "core/xml/SafeFile.h"
#include "core/xml/UntrustedXml.h"
#include "core/xml/XmlWriter.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace juce
{
// The Linux message queue's own dispatcher, used to deliver messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

juce::String BundleHost::load (const juce::File& bundle)
{
    if (! bundle.exists())
        return "no such bundle: " + bundle.getFullPathName();

    if (formats.getNumFormats() == 0)
        formats.addFormat (new juce::VST3PluginFormat());

    // The plug-in reports at start-up what it could not use (its factory content among it).
    StandardErrorCapture startUpMessages;
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat vst3;
    vst3.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        return "the bundle holds no VST3 plug-in: " + bundle.getFullPathName();

    juce::String error;
    instance = formats.createPluginInstance (*found[0], 44100.0, 512, error);
    pluginMessages = startUpMessages.finish();
    // The bundle is scanned and then loaded: each instance says the same.
    pluginMessages.removeDuplicates (false);
    if (instance == nullptr)
        return error.isEmpty() ? juce::String ("the plug-in could not be created") : error;
    instance->setPlayHead (&transport);
    return {};
}

juce::Optional<juce::AudioPlayHead::PositionInfo> BundleHost::Transport::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (position.load());
    info.setIsPlaying (true);
    return info;
}

juce::AudioProcessorParameter* BundleHost::findParameter (const juce::String& name) const
{
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (256) == name)
            return parameter;
    return nullptr;
}

juce::Array<juce::AudioProcessorParameter*> BundleHost::automatableParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> automatable;
    for (auto* parameter : instance->getParameters())
        if (parameter->isAutomatable())
            automatable.add (parameter);
    return automatable;
}

namespace
{
// A text that begins with a number, as a parameter reads its numbers ("40", "-6.5dB", ".5").
bool startsWithNumber (const juce::String& text)
{
    auto rest = text.trimStart();
    if (rest.startsWithChar ('+') || rest.startsWithChar ('-'))
        rest = rest.substring (1);
    if (rest.startsWithChar ('.'))
        rest = rest.substring (1);
    return juce::CharacterFunctions::isDigit (rest[0]);
}

// The numbers in a parameter's text ("73/27% (Dry/Wet)" holds 73 and 27).
juce::StringArray numbersIn (const juce::String& text)
{
    juce::StringArray numbers;
    for (int i = 0; i < text.length();)
    {
        const bool sign = (text[i] == '-' || text[i] == '+') && juce::CharacterFunctions::isDigit (text[i + 1]);
        if (! sign && ! juce::CharacterFunctions::isDigit (text[i]))
        {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < text.length() && (juce::CharacterFunctions::isDigit (text[end]) || text[end] == '.'))
            ++end;
        numbers.add (text.substring (i, end));
        i = end;
    }
    return numbers;
}
} // namespace

juce::StringArray BundleHost::stepTexts (juce::AudioProcessorParameter& parameter)
{
    // The texts a stepped parameter shows, read by visiting its steps: the plug-in names its
    // current value only.
    const int steps = parameter.getNumSteps();
    juce::StringArray texts;
    if (! parameter.isDiscrete() || steps < 2 || steps > 32)
        return texts;

    const auto before = parameter.getValue();
    for (int step = 0; step < steps; ++step)
    {
        parameter.setValueNotifyingHost ((float) step / (float) (steps - 1));
        deliverPendingMessages();
        texts.add (parameter.getCurrentValueAsText());
    }
    parameter.setValueNotifyingHost (before);
    deliverPendingMessages();
    return texts;
}

juce::String BundleHost::exampleSetting (juce::AudioProcessorParameter& parameter, const juce::String& name)
{
    if (const auto texts = stepTexts (parameter); ! texts.isEmpty())
        return "--set \"" + name + "=" + texts[texts.size() - 1] + "\" (it reads " + texts.joinIntoString (", ")
               + " or a number)";

    // A number from the shown text that reads back as the current value, else a normalised one.
    const auto value = parameter.getValue();
    for (const auto& number : numbersIn (parameter.getCurrentValueAsText()))
        if (std::abs (parameter.getValueForText (number) - value) < 0.02f)
            return "--set \"" + name + "=" + number + "\" (it shows " + parameter.getCurrentValueAsText() + " now)";
    return "--set \"" + name + "=#" + juce::String (value, 2) + "\" (a normalised value from 0 to 1)";
}

juce::String BundleHost::applySetting (const juce::String& assignment, juce::String* notice)
{
    const auto name = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return "no host parameter named \"" + name + "\"";

    float normalised = 0.0f;
    if (text.startsWithChar ('#') && startsWithNumber (text.substring (1)))
        normalised = text.substring (1).getFloatValue();
    else if (startsWithNumber (text))
        normalised = parameter->getValueForText (text);
    else if (const auto texts = stepTexts (*parameter); texts.contains (text, true))
        normalised = (float) texts.indexOf (text, true) / (float) (texts.size() - 1);
    else
        // A text the parameter cannot read would otherwise quietly become its lowest value.
        return name + " cannot read \"" + text + "\"; for example " + exampleSetting (*parameter, name);

    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));

    // A number past the parameter's range sets its end: said, since the render then differs from
    // what was asked for. Only an end can be a clamped number, and there the text the parameter
    // shows no longer holds the number asked for.
    const auto value = parameter->getValue();
    if (notice != nullptr && startsWithNumber (text) && (value <= 0.0f || value >= 1.0f))
    {
        // Read as the parameter reads it: "1e999" is a number past every end, not an infinity
        // that any shown number would seem close to.
        const auto asked = (double) NumberText::parameterNumber (text).value_or (0.0f);
        const auto shown = parameter->getCurrentValueAsText();
        bool holdsAsked = false;
        for (const auto& number : numbersIn (shown))
            holdsAsked = holdsAsked || std::abs (number.getDoubleValue() - asked) <= 1.0e-3 * juce::jmax (1.0, std::abs (asked));
        if (! holdsAsked)
            *notice = name + "=" + text + " is outside the range of " + name + "; it is set to its "
                      + (value >= 1.0f ? "maximum" : "minimum") + ", " + shown;
    }
    return {};
}

namespace
{
// JUCE's VST3 hosting wraps the plug-in's own chunk in a "VST3PluginState" document, with the
// component's stream in base 64 under "IComponent".
const char* const hostStateTag = "VST3PluginState";
const char* const componentTag = "IComponent";

juce::MemoryBlock wrapComponentChunk (const juce::MemoryBlock& chunk)
{
    juce::XmlElement state (hostStateTag);
    state.createNewChildElement (componentTag)->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}

// The plug-in's chunk of a state document, in the program's own text form: JUCE's writer would
// turn every character outside ASCII and every quote into a reference several times its size.
juce::MemoryBlock chunkOfState (const juce::XmlElement& state)
{
    const auto document = XmlWriter::singleLineDocument (state);
    const auto* text = document.toRawUTF8();
    const auto length = std::strlen (text);
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const auto declared = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
    chunk.append (&declared, 4);
    chunk.append (text, length + 1);
    return chunk;
}

juce::MemoryBlock unwrapComponentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto state = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* component = state->getChildByName (componentTag))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}
} // namespace

bool BundleHost::readStateFile (const juce::File& file, juce::String& error)
{
    // No more than the plug-in reads: a state document of at most the reader's cap, or the raw
    // chunk that holds one (8 bytes before it, a zero byte after it). A device such as
    // "/dev/stdin" is read too, but never past that.
    constexpr size_t maxStateBytes = UntrustedXml::defaultMaxBytes + 9;
    juce::MemoryBlock data;
    if (! readAtMost (file, maxStateBytes, data, error))
        return false;

    // A state file holds the plug-in's chunk, either as the XML document it encodes or raw.
    juce::MemoryBlock chunk = data;
    if (auto xml = UntrustedXml::parse (data.getData(), data.getSize()).element)
        chunk = chunkOfState (*xml);
    const auto hostState = wrapComponentChunk (chunk);
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}

bool BundleHost::applyPresetFile (const juce::File& file, juce::String& error)
{
    // A folder that may not be looked into hides a file that may well be there: only a name that
    // leads nowhere is a missing file.
    if (::access (file.getFullPathName().toRawUTF8(), R_OK) != 0)
    {
        const int why = errno;
        error = why == ENOENT || why == ENOTDIR
                    ? "no such preset file: " + file.getFullPathName()
                    : "cannot read the preset file " + file.getFullPathName() + ": " + juce::String (std::strerror (why));
        return false;
    }
    auto read = UntrustedXml::parseFile (file);
    auto preset = std::move (read.element);
    if (preset == nullptr || ! preset->hasTagName ("Preset"))
    {
        error = "not a preset document: " + file.getFullPathName()
                + (preset == nullptr && read.error.isNotEmpty() ? " (" + read.error + ")" : juce::String());
        return false;
    }
    if (! preset->hasAttribute ("name"))
        preset->setAttribute ("name", file.getFileNameWithoutExtension());

    // The plug-in applies the preset under "ParametersState" of its state as its main preset, with
    // everything it carries (the reverb model it names included); what the state leaves out stays.
    juce::XmlElement state ("PluginState");
    state.setAttribute ("application", instance->getName());
    state.createNewChildElement ("ParametersState")->addChildElement (preset.release());

    const auto hostState = wrapComponentChunk (chunkOfState (state));
    instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    return true;
}

bool BundleHost::requestSkin (const juce::String& theme, const juce::String& sizeName)
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto chunk = unwrapComponentChunk (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    auto* editor = xml != nullptr ? xml->getChildByName ("Editor") : nullptr;
    if (editor == nullptr)
        return false;
    auto* skin = editor->getChildByName ("Skin");
    if (skin == nullptr)
        skin = editor->createNewChildElement ("Skin");
    skin->setAttribute ("theme", theme);
    skin->setAttribute ("name", sizeName);

    const auto wrapped = wrapComponentChunk (chunkOfState (*xml));
    instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
    return true;
}

bool BundleHost::writeStateFile (const juce::File& file) const
{
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);
    const auto chunk = unwrapComponentChunk (hostState);
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
    {
        // The plug-in keeps its one-line state within the reader's cap; indented it may grow past
        // it, and is then written on one line, so that --state-in reads back what was written.
        const auto indented = XmlWriter::document (*xml);
        const auto document = withCrLfLineEnds ({ indented.toRawUTF8(), indented.getNumBytesAsUTF8() });
        if (document.size() <= UntrustedXml::defaultMaxBytes)
            return writeDocumentBytes (file, document, SpecialTargets::writeInto).wasOk();
        return writeDocumentFile (file, XmlWriter::singleLineDocument (*xml), SpecialTargets::writeInto).wasOk();
    }
    return replaceFileContent (file, chunk.getData(), chunk.getSize(), SpecialTargets::writeInto);
}

int BundleHost::askLatency() const
{
    // Asked of the plug-in itself: JUCE's copy follows the plug-in's change notice, which may
    // still be on its way from the plug-in's own message thread.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance->getExtensions (visitor);

    if (auto* component = visitor.component)
    {
        Steinberg::Vst::IAudioProcessor* audio = nullptr;
        if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&audio))
                == Steinberg::kResultOk
            && audio != nullptr)
        {
            const auto samples = (int) audio->getLatencySamples();
            audio->release();
            return samples;
        }
    }
    return instance->getLatencySamples();
}

void BundleHost::deliverPendingMessages()
{
    // The plug-in reports, for example, its latency at a new rate through the host's message
    // queue, which this tool never leaves running in the background.
    const auto end = juce::Time::getMillisecondCounter() + 100;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

int BundleHost::measureRender (const juce::AudioBuffer<float>& input, double sampleRate, bool ringOut,
                               bool compensateLatency)
{
    // The plug-in knows its tail for the rate it was prepared at.
    tailSeconds = instance->getTailLengthSeconds();
    const auto tailSamples = ringOut && std::isfinite (tailSeconds) ? (int) std::ceil (tailSeconds * sampleRate) : 0;
    const int length = input.getNumSamples() + juce::jlimit (0, 3600 * (int) sampleRate, tailSamples);

    // As a host compensates a plug-in's delay: render on for the latency and drop as many
    // samples from the front, so the output lines up with the input.
    reportedLatency = juce::jlimit (0, 3600 * (int) sampleRate, askLatency());
    latency = compensateLatency ? reportedLatency : 0;
    return length;
}

void BundleHost::prepare (double sampleRate, int blockSize, bool offline)
{
    auto& processor = *instance;
    processor.setNonRealtime (offline);
    processor.setPlayConfigDetails (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(),
                                    sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    deliverPendingMessages();
}

juce::AudioBuffer<float> BundleHost::render (const juce::AudioBuffer<float>& input, double sampleRate, int blockSize,
                                             const std::vector<ControllerEvent>& controllers, bool ringOut,
                                             bool compensateLatency)
{
    auto& processor = *instance;
    prepare (sampleRate, blockSize, true);

    const int length = measureRender (input, sampleRate, ringOut, compensateLatency);
    auto output = processBlocks (input, length, length + latency, blockSize, controllers);
    processor.releaseResources();
    return output;
}

std::vector<juce::AudioBuffer<float>> BundleHost::renderExports (const juce::AudioBuffer<float>& input, double sampleRate,
                                                                 int blockSize, const std::vector<ControllerEvent>& controllers,
                                                                 bool ringOut, bool compensateLatency, int exports,
                                                                 const std::function<juce::String()>& restoreSession,
                                                                 const std::function<juce::String()>& changeWhilePlaying,
                                                                 juce::String& error)
{
    auto& processor = *instance;
    prepare (sampleRate, blockSize, false);

    std::vector<juce::AudioBuffer<float>> results;
    for (int run = 0; run < exports && error.isEmpty(); ++run)
    {
        if (restoreSession != nullptr)
            error = restoreSession();
        if (error.isNotEmpty())
            break;
        deliverPendingMessages();

        std::atomic<bool> playing { false }, changed { false }, done { false };
        juce::AudioBuffer<float> output;
        std::thread audio ([&]
        {
            // The session plays through in real time, the change comes while it plays, and it
            // plays through once more after it, as a user listens before exporting; nothing of
            // that may reach the export. The pass after the change also lets the plug-in's late
            // reports of values its automation set reach the host, whose echo of them would
            // otherwise land on the change at a moment no one chose.
            processor.setNonRealtime (false);
            for (bool afterChange = false; ! afterChange;)
            {
                afterChange = changed.load();
                processBlocks (input, input.getNumSamples(), input.getNumSamples(), blockSize, controllers);
                playing = true;
            }

            const int length = measureRender (input, sampleRate, ringOut, compensateLatency);
            processor.setNonRealtime (true);
            output = processBlocks (input, length, length + latency, blockSize, controllers);
            done = true;
        });

        while (! playing.load())
            std::this_thread::yield();
        if (changeWhilePlaying != nullptr)
            error = changeWhilePlaying();
        changed = true;
        while (! done.load())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        audio.join();
        results.push_back (std::move (output));
    }

    processor.releaseResources();
    if (error.isNotEmpty())
        return {};
    return results;
}

juce::AudioBuffer<float> BundleHost::processBlocks (const juce::AudioBuffer<float>& input, int length, int processed,
                                                    int blockSize, const std::vector<ControllerEvent>& controllers)
{
    auto& processor = *instance;
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const int dropped = processed - length; // the compensated latency

    juce::AudioBuffer<float> output (processor.getTotalNumOutputChannels(), length);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < processed; start += blockSize)
    {
        const int count = juce::jmin (blockSize, processed - start);
        block.setSize (channels, count, false, false, true);
        block.clear();
        const int fromInput = juce::jlimit (0, count, input.getNumSamples() - start);
        for (int ch = 0; ch < juce::jmin (channels, input.getNumChannels()); ++ch)
            if (fromInput > 0)
                block.copyFrom (ch, 0, input, ch, start, fromInput);

        midi.clear();
        for (const auto& event : controllers)
            if (event.samplePosition >= start && event.samplePosition < start + count)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, event.controller, event.value),
                               (int) (event.samplePosition - start));

        // A VST3 plug-in gets the controllers through its own controller assignment, which JUCE's
        // hosting applies to the MIDI it is given here.
        transport.position = start;
        processor.processBlock (block, midi);

        // Block sample i is output sample start + i - dropped.
        const int skip = juce::jlimit (0, count, dropped - start);
        const int to = start + skip - dropped;
        const int kept = juce::jmin (count - skip, length - to);
        if (kept > 0)
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                output.copyFrom (ch, to, block, ch, skip, kept);
    }
    return output;
}
