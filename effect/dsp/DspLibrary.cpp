// Placeholder so the DSP library has a translation unit before its first block lands.
