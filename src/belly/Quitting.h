#pragma once

class Prompter;
class Store;

// Whether the program may end now. Waits for the belly's moves first, so
// that a drop just before quitting is counted; with files in the belly the
// user chooses to spit them back, keep them, or stay.
namespace Quitting {

enum class Reply { TerminateNow, Cancel };

Reply shouldTerminate(Store& store, Prompter& prompter);

} // namespace Quitting
