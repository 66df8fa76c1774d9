#pragma once

// Which run of a scripted show is current and on which step: every delayed
// move of a run remembers its token (and step) and does nothing once they
// changed. Starting or skipping a run is one increment of the token.
struct TourRun {
    int token = 0;
    int step = -1;
    bool active = false;

    bool current(int token, int step) const { return this->token == token && this->step == step; }
};
