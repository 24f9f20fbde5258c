#pragma once

/**
    The frame interface of the image-based widgets: the editor drives meters, hover pictures and
    picture displays through it without knowing what kind of widget it talks to. Widgets that are
    not film strips answer in their own terms. Message thread.
*/
class AnimatedComponent
{
public:
    virtual ~AnimatedComponent() = default;

    virtual int getCurrentFrame() const { return 0; }

    /** Shows the frame; false when nothing changed. Does nothing here. */
    virtual bool setCurrentFrame (int) { return false; }

    /** Shows the frame nearest to p x the frame count; p outside [0, 1] or not a number counts as
        the nearer end. */
    virtual bool setFrameFromProportion (float p);

    virtual int getNumFrames() const { return 0; }
};
