#include "platform/headless/recordingcanvas.h"
