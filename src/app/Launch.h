#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class Defaults;
class LaunchPicture;

// The start, in two steps. The starter (main.cpp) links only what the first
// picture needs: it takes the lock and shows the monster as the last start
// drew it. The program proper, with the hundred and more libraries it loads,
// is a module the starter opens after that picture is on screen: binding
// those libraries takes longer than everything before the picture.
namespace Launch {

// What the starter hands to the program.
struct HandOver {
    std::shared_ptr<LaunchPicture> picture; // null when no picture was shown
};

// The program's entry in the module. `launched` null: the program answers
// what needs no window (the self test) and returns its status.
using Entry = int (*)(int argc, char** argv, HandOver* launched);
inline constexpr const char* kEntry = "nomlet_program_main";
inline constexpr const char* kModuleName = "nomlet-program.so";

// Names the application, takes the single-instance lock and shows the kept
// picture. Nothing when the program may go on; otherwise its exit status.
// `settings` is only read.
std::optional<int> begin(const Defaults& settings, HandOver& handOver);

// Where the monster's window opens and what it wears, as `settings` say,
// found without writing anything.
QRect monsterFrame(const Defaults& settings);
QByteArray monsterLook(const Defaults& settings);
// The main screen's available area and every screen's.
std::optional<QRect> mainScreenArea();
QList<QRect> screenAreas();

} // namespace Launch
