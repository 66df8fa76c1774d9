#pragma once

#include <QString>

// What a report says about the computer it came from.
namespace MachineInfo {

// The hardware model as the firmware names it
// (/sys/class/dmi/id/product_name); "?" where it does not say.
QString model();

// The system and its kernel: "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
QString osVersion();

} // namespace MachineInfo
