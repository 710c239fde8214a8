#pragma once
#include "platform/seam.h"

// The warning sound of the system goes through the current Beeper: by default
// the desktop's beep, in tests a CountingBeeper.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Sound() = 0;
};

// Sounds the current beeper.
void Beep();
// How many beeps this thread asked for so far: a caller that tells the user
// of a failure after a reader may already have beeped for it compares the
// count, so that one failure sounds once.
unsigned BeepsAsked();

// A failed read sounds one warning beep: the readers sound theirs for a file
// that is there, and this one sounds it for the others.
class TOneBeep {
public:
    TOneBeep() : before_(BeepsAsked()) {}
    void Failed() const
    {
        if (BeepsAsked() == before_)
            Beep();
    }

private:
    unsigned before_;
};

// Installs a beeper for the guard's lifetime and then restores the one before it.
using ScopedBeeper = ScopedSeam<Beeper>;

// A silent beeper for tests that counts the beeps.
class CountingBeeper : public Beeper {
public:
    void Sound() override { ++count_; }
    int Count() const { return count_; }

private:
    int count_ = 0;
};
