#pragma once

#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/GlobalKeys.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"

#include <QObject>

#include <type_traits>

class Bubble;
class Sounds;

namespace frame_parts_detail {
// Built before the parts that lean on them.
struct Held {
    Busy busy;
    Services services;
};
}

// The whole frame the modules work through in the running program, owned by
// the composition root, which fills in the monster and the hub as launching
// creates them. Each module takes only the parts it names (`Takes<…>`): the
// basics, the stage, typed settings, named actions, menu rows, settings rows,
// hub pages, global keys, launch steps, busy states and services.
class FrameParts : public QObject,
                   private frame_parts_detail::Held,
                   public Basics,
                   public Prefs,
                   public NamedActions,
                   public MenuRows,
                   public SettingsRows,
                   public HubPages,
                   public GlobalKeys,
                   public LaunchSteps,
                   public Stage {
    Q_OBJECT
public:
    using Given = Basics::Given;
    using Reaction = Stage::Reaction;
    using Answer = Stage::Answer;

    FrameParts(Given given, Sounds& sounds, Bubble& bubble, QObject* parent = nullptr);
    ~FrameParts() override;

    Busy& busy() { return Held::busy; }
    const Busy& busy() const { return Held::busy; }
    Services& services() { return Held::services; }

    template <typename Part>
    Part& part()
    {
        if constexpr (std::is_same_v<Part, Busy>)
            return Held::busy;
        else if constexpr (std::is_same_v<Part, Services>)
            return Held::services;
        else
            return static_cast<Part&>(*this);
    }
};
