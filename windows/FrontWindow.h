#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The layer in which an editor shows everything that floats in front of its skin: popups,
    dialogs, panels and overlays. Every item is a child of the owner component (plug-in editors
    live inside the host's window, so nothing may open a desktop window of its own), placed
    inside the owner's bounds and closed again by the layer when the user clicks elsewhere, when
    the item or the owner goes away, or on request. The layer never deletes an item: whoever
    created it deletes it, usually from its Callback.

    A mix-in: the owner (the editor shell) usually derives from it and passes itself. Message
    thread only. */
class FrontWindow
{
public:
    /** Item modes. */
    enum Mode
    {
        transientMode = 0,        ///< a popup, closed by a click outside it or by the next popup
        persistentMode = 1,       ///< stays until closed, nothing behind it is dimmed
        modalMode = 2,            ///< stays until closed, with the dimming cover behind it
        modalCoveredMode = 3      ///< the same as modalMode; the one the dialogs use
    };

    /** Told after the layer has hidden and removed an item. */
    class Callback
    {
    public:
        virtual ~Callback() = default;

        /** cause is the component the user pressed when an outside click closed a popup, else
            null. The item may be deleted here. */
        virtual void frontWindowItemClosed (juce::Component* item, juce::Component* cause) = 0;
    };

    explicit FrontWindow (juce::Component* owner);
    virtual ~FrontWindow();

    /** The layer of the component itself or of its nearest ancestor that is one; null if none. */
    static FrontWindow* find (juce::Component* component);

    /** Shows item centred over the layer found from ownerSide, with ownerSide as the callback
        source (it is told when the item closes if it is a Callback). */
    static void show (juce::Component* ownerSide, juce::Component* item, int mode);

    /** show() on this layer. */
    void showItem (juce::Component* callbackSource, juce::Component* item, int mode);

    /** Places item against anchor (null = the owner) on the layer found from ownerSide: the point
        of the anchor named by anchorJustification, plus offset, becomes the point of the item
        named by itemJustification; the item is then clamped into the owner. The justifications
        use juce::Justification's bits (left and top are the defaults). */
    static void showAt (juce::Component* ownerSide, juce::Component* item, juce::Component* anchor,
                        int itemJustification, int anchorJustification, juce::Point<int> offset,
                        int mode);

    /** Positions item as showAt() describes and adds it to the stack. Nothing happens for null. */
    void placeAt (juce::Component* callbackSource, juce::Component* item, juce::Component* anchor,
                  int itemJustification, int anchorJustification, juce::Point<int> offset, int mode);

    /** Pushes item onto the stack in front of everything (an item already shown in this mode is
        left where it is). A popup first closes the popups on top of the stack. */
    void addItem (juce::Component* item, int mode, Callback* callback);

    bool isShown (const juce::Component* component, int mode) const;
    bool contains (const juce::Component* component) const;

    /** Closes that item (and the popups above it); false when it was not on the stack. */
    bool close (juce::Component* component);

    /** close() on the layer found from anyUnderOwner; false when there is no layer. */
    static bool close (juce::Component* anyUnderOwner, juce::Component* item);

    /** Closes the popups from the top of the stack down to the first item of another mode. */
    void closeTransientItems (juce::Component* cause);

    /** Closes every item from the top down. */
    void closeAll();

    /** The modal item, or popup that wants the keyboard focus, nearest the top of the stack:
        while it is shown it owns the keys. Null when none. */
    juce::Component* getKeyOwner() const;

    /** True for a component of the owner that lies behind the key owner (the owner included). */
    bool isBehindKeyOwner (const juce::Component* component) const;

    /** Gives the keys to the key owner when a component behind it holds them. The layer does so
        itself one message after every change of the keyboard focus while a modal item is shown. */
    void keepKeysInFront();

    int getNumItems() const noexcept { return items.size(); }
    juce::Component* getOwner() const noexcept { return owner.getComponent(); }

    /** The veil laid over the owner behind a modal item (white at alpha 0.25). */
    class Cover : public juce::Component
    {
    public:
        Cover();
        void paint (juce::Graphics& g) override;
        void parentSizeChanged() override;
    };

private:
    struct Item
    {
        juce::Component::SafePointer<juce::Component> component;
        int mode = transientMode;
        Callback* callback = nullptr;
    };

    /** Watches the owner and the items; while popups are shown it also hears every mouse press
        in the owner, so that a press outside them closes them. */
    class Hider : public juce::MouseListener,
                  public juce::ComponentListener,
                  public juce::AsyncUpdater
    {
    public:
        explicit Hider (FrontWindow& layer) : frontWindow (layer) {}
        ~Hider() override;

        void mouseDown (const juce::MouseEvent& event) override;
        void handleAsyncUpdate() override;
        void componentBeingDeleted (juce::Component& component) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void componentParentHierarchyChanged (juce::Component& component) override;

        void stopMouseWatching();

    private:
        FrontWindow& frontWindow;
        bool watchingMouse = false;
    };

    /** While a modal item is shown: moves the keys that land behind it into it, and keeps the
        components behind it from acting on a key. A host's window that gets the input focus back
        hands the keys to the component that held them when it lost it, without telling the one
        that took them meanwhile (a dialog's field): that component gets no key. */
    class KeyWatch : public juce::FocusChangeListener,
                     public juce::KeyListener
    {
    public:
        explicit KeyWatch (FrontWindow& layer) : frontWindow (layer) {}
        ~KeyWatch() override;

        void start();
        void stop();
        /** Keys that reach component while it lies behind the key owner go to the key owner. */
        void guard (juce::Component* component);

        void globalFocusChanged (juce::Component* focused) override;
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    private:
        FrontWindow& frontWindow;
        juce::Array<juce::Component::SafePointer<juce::Component>> guarded;
        bool listening = false;
    };

    static bool isModal (int mode) noexcept { return mode == modalMode || mode == modalCoveredMode; }
    int indexOfKeyOwner() const;
    void updateKeyWatch();

    int indexOf (const juce::Component* component) const;
    bool isInsideTransientItem (juce::Component* pressed) const;
    void closeItem (const Item& item, juce::Component* cause);
    void putCoverBehindTopmostModalItem();

    juce::Component::SafePointer<juce::Component> owner;
    Hider hider { *this };
    KeyWatch keyWatch { *this };
    Cover cover;
    juce::Array<Item> items;

    JUCE_DECLARE_NON_COPYABLE (FrontWindow)
};
