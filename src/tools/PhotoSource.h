#pragma once

#include "documents/Photos.h"

// The photo search of the program's own AI service as the documents' photo
// fetcher takes it: its address and header, and the build's AI switch.
namespace PhotoSource {

Photos::Service current();

} // namespace PhotoSource
