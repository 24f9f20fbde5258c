#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Parameter;
class ParameterManager;

/** Lets MIDI continuous controllers 0..127 drive plug-in parameters.

    A table of 128 slots, one per controller number, each holding at most one parameter; a
    parameter sits in at most one slot. Controller messages arrive on the audio thread and set the
    parameter's normalised value to controller value / 127. Assignments come from MIDI learn,
    explicit assignment and clearing, and the "MidiControlMap" XML element (plug-in state or a map
    file).

    Threads: handleMidiMessage runs on the audio thread; everything else on the message thread.
    No lock is taken: the learn target and the slots are atomic pointers, so the audio thread always
    sees a whole pointer. Parameters must outlive the map (they live as long as the parameter
    manager).
*/
class MidiControlMap
{
public:
    static constexpr int numControllers = 128;

    /** Told after every controller-driven value change, on the audio thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiControlChanged (MidiControlMap& map, Parameter& parameter) = 0;
    };

    /** The manager answers name lookups and whether a parameter may be learned; may be null, in
        which case nothing can be read from XML. */
    explicit MidiControlMap (ParameterManager* manager);

    /** Message thread. The map's name is compared with the "name" / "application" attribute of the
        documents it reads and written into the ones it creates. */
    void setName (const juce::String& newName) { name = newName; }
    const juce::String& getName() const { return name; }

    //==============================================================================================
    /** Message thread. Removes p from the slot holding it and, when controller is not -1, puts p
        on that controller (whatever sat there loses it). Returns the controller p had before, or
        -1. A controller outside -1..127 or a null p changes nothing. */
    int assign (Parameter* p, int controller);

    /** Any thread. The first controller holding p, or -1. */
    int getControllerOf (const Parameter* p) const;

    /** Any thread. The parameter on a controller, or null (also for a number outside 0..127). */
    Parameter* getParameterOn (int controller) const;

    //==============================================================================================
    /** Message thread. Starts learning target, or moves learning to another target. A learning
        that starts now begins clean: it remembers the current slots for cancelling and forgets
        where any previous learning left off. A null target is ignored. */
    void startLearn (Parameter* target);

    /** Message thread. Ends learning; accept false restores the slots taken when it started. */
    void stopLearn (bool accept);

    /** Any thread. The parameter being learned, or null. */
    Parameter* getLearnTarget() const { return learnTarget.load(); }

    /** Optional callbacks, called on the message thread by startLearn and stopLearn. */
    std::function<void()> onLearnStarted, onLearnStopped;

    //==============================================================================================
    /** Audio thread, for controller messages only. Learning moves the target to this controller
        first; then the parameter on the controller gets value / 127. No allocation, no lock. */
    void handleMidiMessage (const juce::MidiMessage& controllerMessage);

    /** Message thread, while no audio runs (a listener removed during processing could still be
        called once). Up to maxListeners listeners, told last added first; false when full or null. */
    bool addListener (Listener* listener);
    void removeListener (Listener* listener);
    static constexpr int maxListeners = 8;

    //==============================================================================================
    /** Any thread. Root named "MidiControlMap" or "MidiCCMap", in any letter case. */
    static bool isMidiControlMapXml (const juce::XmlElement& xml);

    /** Message thread. False for null or a root of another kind; otherwise true when this map has
        no name or its name equals the "name" or the "application" attribute, in any letter case. */
    bool matchesName (const juce::XmlElement* xml) const;

    /** Message thread. Replaces the whole map with the element's assignments when the element
        belongs to this plug-in; returns false (map unchanged) otherwise. Unknown or unlearnable
        parameters and controllers outside 0..127 are skipped. Learning is not touched. */
    bool loadXml (const juce::XmlElement* xml);

    /** Message thread. A "MidiControlMap" element with one "assign" child per occupied slot. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    //==============================================================================================
    /** Message thread. Reads a map file; true when its map was taken over. On failure the map is
        unchanged and getLastError tells why. */
    bool loadFile (const juce::File& file);

    /** Message thread. Writes the map as an XML document (UTF-8, CR LF) through a temporary file
        that then replaces the target, so a failed write leaves the old file as it was. True on
        success; on failure getLastError tells why. */
    bool saveFile (const juce::File& file);

    /** Message thread. The reason of the last failed loadFile or saveFile; empty after a success. */
    const juce::String& getLastError() const { return lastError; }

    /** Message thread. Chooses the file that loadDefaultFile reads, and whether it reads it. */
    void setDefaultFile (const juce::File& file, bool loadIt);

    /** Message thread. Loads the default file when asked to by setDefaultFile; true when it did. */
    bool loadDefaultFile();

    /** Any thread. The file-name extension of map files for a plug-in's short name: ".kvccmap"
        for "KV". */
    static juce::String getFileExtension (const juce::String& pluginShortName);

private:
    void rememberLearnStateFor (Parameter* target, std::uint32_t session);

    ParameterManager* manager;
    std::array<std::atomic<Listener*>, maxListeners> listeners;
    juce::String name;

    std::atomic<Parameter*> learnTarget { nullptr };
    std::array<std::atomic<Parameter*>, numControllers> slots;

    // Bumped each time a learning starts, so the audio thread drops the controller and displaced
    // parameter that a previous learning of the same target left behind.
    std::atomic<std::uint32_t> learnSession { 0 };

    // Audio thread only.
    Parameter* lastLearnTarget = nullptr;
    std::uint32_t lastLearnSession = 0;
    int learnController = -1;
    Parameter* displacedParameter = nullptr;

    // Message thread only.
    std::array<Parameter*, numControllers> backupSlots {};
    bool loadDefault = false;
    juce::File defaultFile;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (MidiControlMap)
};
