#include "SonivetKit/AudioFileError.h"
