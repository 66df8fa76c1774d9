#pragma once

// The signal colours live with the palette's colours, below the models that
// colour their figures.
#include "base/Palette.h"
