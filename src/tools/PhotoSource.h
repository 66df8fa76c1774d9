#pragma once

#include "documents/Photos.h"

// The photo search of the program's own AI service as the documents' photo
// fetcher takes it: its address and header.
namespace PhotoSource {

Photos::Service current();

} // namespace PhotoSource
