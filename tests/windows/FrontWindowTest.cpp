/*
 * Checks the layer that shows dialogs and popups in front of an owner component: where items land,
 * how the veil follows modal items, and what closes them. Cases put items into the layer, end them
 * by a call, a press, hiding or deletion, and read the reported closings from a Closes object. The
 * layer points to the items without owning them. They are locals here, so a case that leaves one
 * open calls closeAll while they still exist.
 */
#include <gtest/gtest.h>

#include "windows/FrontWindow.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"

namespace
{
/** An editor-like owner: a component that is its own front window layer, painted black so that
    the cover's veil shows in its pixels. */
struct Owner : juce::Component, FrontWindow
{
    // Bases are built in the order they are listed, so the Component part already exists when
    // FrontWindow is handed a pointer to it.
    Owner() : FrontWindow (this) { setSize (600, 400); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Keeps the closings in the order they arrive. The pointers serve for comparison and are not
// dereferenced, since an item may be reported while it is being deleted.
struct Closes : FrontWindow::Callback
{
    struct Closed { juce::Component* item; juce::Component* cause; };
    std::vector<Closed> closed;

    void frontWindowItemClosed (juce::Component* item, juce::Component* cause) override
    {
        closed.push_back ({ item, cause });
    }
};

/** A widget that opens popups: the callback source of the items it shows. */
struct Opener : juce::Component, Closes
{
};

struct Filled : juce::Component
{
    explicit Filled (juce::Colour c = juce::Colours::red) : colour (c) {}
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};
} // namespace

// The item justification picks a point on the item and the anchor justification one on the anchor;
// the two are made to meet, the offset is added, and the result is shifted into the owner. In the
// first case the anchor's top centre is (120, 50), so the item starts at 120 - 40 = 80 and 50 - 10
// = 40. In the second, 585 - 40 = 545 would overrun the right edge and becomes 600 - 80 = 520.
TEST (FrontWindow, PlacesItemsAgainstTheirAnchorAndKeepsThemInsideTheOwner)
{
    using J = juce::Justification;

    struct Case
    {
        const char* what;
        juce::Rectangle<int> anchor;     // in the owner; empty = the owner itself
        juce::Point<int> itemSize;
        float scale;
        int itemJustification, anchorJustification;
        juce::Point<int> offset;
        // Top-left corner as drawn, after shifting. An item too large for the owner keeps its left
        // or top edge inside: 700 wide would start at 320 - 350 = -30, is put at 0 and runs off
        // the right side.
        juce::Point<int> expectedInOwner;
    };

    const int above = J::horizontallyCentred | J::top;   // 12
    const Case cases[] = {
        { "tooltip centred above its widget", { 100, 50, 40, 40 }, { 80, 20 }, 1.0f, above, above, { 0, -10 }, { 80, 40 } },
        { "near the right edge: shifted left", { 570, 50, 30, 40 }, { 80, 20 }, 1.0f, above, above, { 0, -10 }, { 520, 40 } },
        { "wider than the owner: starts at 0", { 300, 50, 40, 40 }, { 700, 20 }, 1.0f, above, above, { 0, -10 }, { 0, 40 } },
        { "near the left edge", { 0, 200, 20, 20 }, { 80, 20 }, 1.0f, above, above, { 0, -10 }, { 0, 190 } },
        { "near the top edge", { 300, 0, 40, 10 }, { 80, 20 }, 1.0f, above, above, { 0, -10 }, { 280, 0 } },
        { "below an anchor at the bottom", { 300, 390, 40, 10 }, { 80, 20 }, 1.0f, J::left | J::top, J::left | J::bottom, {}, { 300, 380 } },
        { "top-left corner", { 0, 0, 10, 10 }, { 100, 60 }, 1.0f, J::right | J::bottom, J::left | J::top, {}, { 0, 0 } },
        { "top-right corner", { 590, 0, 10, 10 }, { 100, 60 }, 1.0f, J::left | J::bottom, J::right | J::top, {}, { 500, 0 } },
        { "bottom-left corner", { 0, 390, 10, 10 }, { 100, 60 }, 1.0f, J::right | J::top, J::left | J::bottom, {}, { 0, 340 } },
        { "bottom-right corner", { 590, 390, 10, 10 }, { 100, 60 }, 1.0f, J::left | J::top, J::right | J::bottom, {}, { 500, 340 } },
        { "taller than the owner: sticks to the top", { 300, 300, 10, 10 }, { 50, 500 }, 1.0f, J::centred, J::centred, {}, { 280, 0 } },
        { "centred on the owner", {}, { 100, 50 }, 1.0f, J::centred, J::centred, {}, { 250, 175 } },
        { "scaled twice: centred by its drawn size", {}, { 100, 50 }, 2.0f, J::centred, J::centred, {}, { 200, 150 } },
        { "scaled twice near the bottom-right corner", { 590, 390, 10, 10 }, { 100, 50 }, 2.0f, J::left | J::top, J::right | J::bottom, {}, { 400, 300 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Owner owner;
        juce::Component anchor;

        if (! c.anchor.isEmpty())
        {
            owner.addAndMakeVisible (anchor);
            anchor.setBounds (c.anchor);
        }

        Filled item;
        item.setSize (c.itemSize.x, c.itemSize.y);
        item.setTransform (juce::AffineTransform::scale (c.scale));

        owner.placeAt (nullptr, &item, c.anchor.isEmpty() ? nullptr : &anchor, c.itemJustification,
                       c.anchorJustification, c.offset, FrontWindow::transientMode);

        // Converting the area applies the item's transform; the item's own getPosition() would
        // give its place before scaling.
        const auto inOwner = owner.getLocalArea (&item, item.getLocalBounds());
        EXPECT_EQ (inOwner.getPosition(), c.expectedInOwner);
        EXPECT_EQ (item.getParentComponent(), &owner);

        if (inOwner.getWidth() <= owner.getWidth() && inOwner.getHeight() <= owner.getHeight())
        {
            EXPECT_TRUE (owner.getLocalBounds().contains (inOwner)) << inOwner.toString();
        }

        owner.closeAll();
    }
}

TEST (FrontWindow, ShowFindsTheLayerFromAnyComponentInsideIt)
{
    // The opener is two levels below the owner, so the search has to climb past the plain panel.
    // As it implements Callback, it also receives the closing itself.
    Owner owner;
    juce::Component panel;
    Opener opener;
    owner.addAndMakeVisible (panel);
    panel.addAndMakeVisible (opener);

    Filled dialog;
    dialog.setSize (200, 100);
    FrontWindow::show (&opener, &dialog, FrontWindow::modalCoveredMode);

    EXPECT_EQ (FrontWindow::find (&opener), &owner);
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (200, 150));
    EXPECT_TRUE (owner.isShown (&dialog, FrontWindow::modalCoveredMode));

    EXPECT_TRUE (FrontWindow::close (&opener, &dialog));
    ASSERT_EQ (opener.closed.size(), 1u);
    EXPECT_EQ (opener.closed[0].item, &dialog);
    // Closing hides and detaches the item but does not delete it; the object stays with whoever
    // made it.
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getParentComponent(), nullptr);

    juce::Component orphan;
    EXPECT_EQ (FrontWindow::find (&orphan), nullptr);
    EXPECT_FALSE (FrontWindow::close (&orphan, &dialog));
}

// Two modal items share one cover, which sits directly behind the front one, so the owner is
// dimmed once and not twice.
TEST (FrontWindow, ModalItemsDimWhatLiesBehindAndTheVeilStaysWhileOneIsOpen)
{
    Owner owner;
    Closes closes;
    Filled first, second;
    first.setBounds (0, 0, 100, 100);
    second.setBounds (0, 0, 50, 50);

    // Renders the owner with its children afresh. The point (590, 390) used below lies outside
    // both dialogs, so it shows the black owner and whatever veil is over it.
    const auto veilAt = [&owner] (int x, int y)
    {
        return owner.createComponentSnapshot (owner.getLocalBounds()).getPixelAt (x, y).getBrightness();
    };

    EXPECT_LT (veilAt (590, 390), 0.01f);

    owner.addItem (&first, FrontWindow::modalCoveredMode, &closes);
    EXPECT_NEAR (veilAt (590, 390), 0.25f, 0.02f);   // white at a quarter over black

    owner.addItem (&second, FrontWindow::modalCoveredMode, &closes);
    auto& children = owner.getChildren();
    ASSERT_EQ (children.size(), 3);
    EXPECT_EQ (children[2], &second);
    EXPECT_NE (dynamic_cast<FrontWindow::Cover*> (children[1]), nullptr);
    EXPECT_EQ (children[0], &first);   // the first dialog is veiled too

    // Closing the top dialog leaves the first one open: it keeps its veil, right behind it.
    owner.close (&second);
    ASSERT_EQ (children.size(), 2);
    EXPECT_NE (dynamic_cast<FrontWindow::Cover*> (children[0]), nullptr);
    EXPECT_EQ (children[1], &first);
    EXPECT_NEAR (veilAt (590, 390), 0.25f, 0.02f);

    owner.close (&first);
    EXPECT_TRUE (owner.getChildren().isEmpty());
    EXPECT_LT (veilAt (590, 390), 0.01f);
    EXPECT_EQ (closes.closed.size(), 2u);
}

TEST (FrontWindow, PopupsCloseOnAPressOutsideThemOrWhenTheNextPopupOpens)
{
    Owner owner;
    Opener widget, otherWidget;
    owner.addAndMakeVisible (widget);
    owner.addAndMakeVisible (otherWidget);
    widget.setBounds (10, 10, 40, 40);
    otherWidget.setBounds (500, 300, 40, 40);
    HeadlessDesktopWindow window (owner);

    Filled popup, nextPopup;
    juce::Component insidePopup;
    popup.setSize (100, 60);
    popup.addAndMakeVisible (insidePopup);
    insidePopup.setBounds (10, 10, 20, 20);
    nextPopup.setSize (100, 60);

    FrontWindow::showAt (&widget, &popup, &widget, 0, juce::Justification::bottom, {}, FrontWindow::transientMode);
    pumpPendingMessages();

    // The press lands on a child of the popup, so descendants have to count as inside it too.
    window.clickOn (insidePopup);
    // Component has a contains() as well, so the call must name the base it means.
    EXPECT_TRUE (owner.FrontWindow::contains (&popup)) << "a press inside a popup keeps it";

    window.clickOn (otherWidget);
    EXPECT_FALSE (owner.FrontWindow::contains (&popup));
    ASSERT_EQ (widget.closed.size(), 1u);
    EXPECT_EQ (widget.closed[0].cause, &otherWidget);

    // The next popup closes the one before it, with no cause; the same item twice is one record.
    FrontWindow::showAt (&widget, &popup, &widget, 0, 0, {}, FrontWindow::transientMode);
    FrontWindow::showAt (&widget, &popup, &widget, 0, 0, {}, FrontWindow::transientMode);
    EXPECT_EQ (owner.getNumItems(), 1);
    FrontWindow::showAt (&widget, &nextPopup, &widget, 0, 0, {}, FrontWindow::transientMode);
    // One closing came from the press and one from nextPopup; showing popup a second time added
    // none.
    ASSERT_EQ (widget.closed.size(), 2u);
    EXPECT_EQ (widget.closed[1].item, &popup);
    EXPECT_EQ (widget.closed[1].cause, nullptr);
    EXPECT_TRUE (owner.FrontWindow::contains (&nextPopup));
    owner.closeAll();
}

TEST (FrontWindow, APressOnADialogClosesThePopupAboveItButNotTheDialog)
{
    Owner owner;
    HeadlessDesktopWindow window (owner);
    Closes closes;
    Filled dialog, popup;
    dialog.setSize (300, 200);
    popup.setSize (50, 20);

    // The dialog is shown without an opener and closes is given to the popup alone, so the single
    // closing recorded below is the popup's.
    owner.showItem (nullptr, &dialog, FrontWindow::modalCoveredMode);
    owner.addItem (&popup, FrontWindow::transientMode, &closes);
    pumpPendingMessages();

    window.clickAt (dialog, { 280, 180 });
    EXPECT_FALSE (owner.FrontWindow::contains (&popup));
    ASSERT_EQ (closes.closed.size(), 1u);
    EXPECT_EQ (closes.closed[0].cause, &dialog);
    EXPECT_TRUE (owner.FrontWindow::contains (&dialog));

    // Once no popup is open, presses are no longer watched.
    window.clickAt (owner, { 5, 5 });
    EXPECT_TRUE (owner.FrontWindow::contains (&dialog));
    owner.closeAll();
}

TEST (FrontWindow, ItemsCloseWhenTheyOrTheOwnerGoAway)
{
    Closes closes;
    // The layer is a separate object here, not a base of the owner, so it can still be queried
    // after the owner is deleted.
    auto owner = std::make_unique<juce::Component>();
    owner->setSize (400, 300);
    owner->setVisible (true);
    FrontWindow layer (owner.get());

    auto deleted = std::make_unique<Filled>();
    Filled dialog, popup;
    deleted->setSize (10, 10);

    layer.addItem (deleted.get(), FrontWindow::modalCoveredMode, &closes);
    deleted.reset();
    ASSERT_EQ (closes.closed.size(), 1u);
    EXPECT_EQ (layer.getNumItems(), 0);
    EXPECT_EQ (owner->getNumChildComponents(), 0) << "the cover goes with the deleted dialog";

    layer.addItem (&dialog, FrontWindow::modalCoveredMode, &closes);
    layer.addItem (&popup, FrontWindow::transientMode, &closes);

    // A dialog that hides itself (its close button) leaves the layer.
    Filled hiding;
    layer.addItem (&hiding, FrontWindow::persistentMode, &closes);
    hiding.setVisible (false);
    EXPECT_FALSE (layer.contains (&hiding));

    // Added again so that the popup is in the layer when the owner hides, whatever the steps above
    // did to it.
    layer.addItem (&popup, FrontWindow::transientMode, &closes);
    owner->setVisible (false);
    EXPECT_FALSE (layer.contains (&popup));
    EXPECT_TRUE (layer.contains (&dialog)) << "hiding the owner closes only popups";

    // Earlier steps have already recorded closings, so the count starts here: the dialog is the
    // one item left and must add exactly one.
    const auto before = closes.closed.size();
    owner.reset();
    EXPECT_EQ (layer.getNumItems(), 0);
    ASSERT_EQ (closes.closed.size(), before + 1);
    EXPECT_EQ (closes.closed.back().item, &dialog);
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
}
