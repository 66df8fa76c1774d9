#include "onboarding/AppActions.h"

AppActions& AppActions::shared()
{
    // Never released: a report may come while the program winds down.
    static AppActions* const bridge = new AppActions;
    return *bridge;
}
