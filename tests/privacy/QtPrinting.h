#pragma once

#include "support/QtPrinting.h"
