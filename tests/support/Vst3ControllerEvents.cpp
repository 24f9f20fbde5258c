// The tests hand controllers to the bundle exactly as the project's own host does.
#include "tools/host/Vst3ControllerEvents.cpp"
