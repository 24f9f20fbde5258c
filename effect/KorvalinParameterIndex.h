#pragma once

/** Indices of the product's parameter table (resources/KorvalinParameters.xml). Each is written
    once, here; the core, the manager, the presets and the reverb-model slot use them by name.
    Classes that read many of them inherit this struct, so they can name them unqualified. */
struct KorvalinParameterIndex
{
    enum Index
    {
        // The mix: travels in presets.
        predelayEarly = 0, predelayLate, directBalance, directVolume, earlyBalance, earlyVolume,
        lateBalance, lateVolume, tiltActive, tiltFrequency, tiltSlope, lowCutMid, lowCutSide,
        lowCutFrequency, fx, outputVolume, reverbModel,

        // The reverb model's values: travel in reverb models.
        roomWidth, roomLength, frontWallDamp, backWallDamp, leftWallDamp, rightWallDamp,
        wallsImpedance, wallsScattering,
        mic1Type, mic1X, mic1Y, mic1Angle, mic1Volume, mic2Type, mic2X, mic2Y, mic2Angle, mic2Volume,
        speaker1X, speaker1Y, speaker1Angle, speaker2X, speaker2Y, speaker2Angle, msMode,
        directSound, earlyAmpComp, lateAmpComp, earlyLength, lateLength,

        quality,

        // The model editor's buttons.
        reverbModelInit, reverbModelReload, reverbModelSave
    };

    /** The mix parameters, 0 to the reverb model's name, travel in presets. */
    static constexpr int numPresetParameters = reverbModel + 1;

    /** The reverb model's values, Room Width to Late Length. */
    static constexpr int firstModelParameter = roomWidth;
    static constexpr int lastModelParameter = lateLength;
};
