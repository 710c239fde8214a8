#pragma once
// The replaceable objects through which the program reaches whatever waits
// for a person or the world (the prompter, the beep, the clock, the printer,
// the choosers): one slot for each interface. While the slot is empty the
// program's own object serves; a test installs a scripted one for the
// lifetime of a guard.
//
//   CountingBeeper beeper;
//   ScopedSeam<Beeper> installed(beeper);   // or its alias, ScopedBeeper

#include <deque>
#include <utility>

// The object installed for Interface; null while none is.
template <class Interface>
Interface*& InstalledSeam()
{
    static Interface* installed = nullptr;
    return installed;
}

// The installed object, else the program's own.
template <class Interface>
Interface& CurrentSeam(Interface& own)
{
    Interface* installed = InstalledSeam<Interface>();
    return installed != nullptr ? *installed : own;
}

// Installs an object for the guard's lifetime and then restores the one
// before it.
template <class Interface>
class ScopedSeam {
public:
    explicit ScopedSeam(Interface& replacement) : previous_(InstalledSeam<Interface>())
    {
        InstalledSeam<Interface>() = &replacement;
    }
    ~ScopedSeam() { InstalledSeam<Interface>() = previous_; }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Interface* previous_;
};

// The replies a scripted object gives, in order: each a value accepted or a
// cancel.
template <class Value>
class ScriptedReplies {
public:
    void AddChoice(Value value) { replies_.push_back(Reply{true, std::move(value)}); }
    void AddCancel() { replies_.push_back(Reply{false, Value()}); }
    bool Empty() const { return replies_.empty(); }
    // Takes the next reply: true and value set when it accepts; false and
    // value unchanged when it cancels or none is left.
    bool Take(Value& value)
    {
        if (replies_.empty())
            return false;
        Reply reply = std::move(replies_.front());
        replies_.pop_front();
        if (reply.accept)
            value = std::move(reply.value);
        return reply.accept;
    }

private:
    struct Reply {
        bool accept;
        Value value;
    };
    std::deque<Reply> replies_;
};
