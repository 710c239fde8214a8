#pragma once
#include "platform/prompter.h"
#include "platform/seam.h"
#include <deque>
#include <vector>

// A prompter for tests: answers from queues and records every box and input
// dialog it was asked to show. Boxes with only an OK button are answered at
// once and take nothing from the queue; questions take the next answer, and
// input dialogs the next input. A question or input with its queue empty is
// counted as unanswered and gets Cancel (No when there is no Cancel button;
// an input is cancelled).
//
//   ScriptedPrompter prompter;
//   ScopedPrompter installed(prompter);
//   prompter.AddAnswer(MessageResult::Yes);
//   ... code under test ...
//   EXPECT_EQ(prompter.Texts(), ...);
class ScriptedPrompter : public Prompter {
public:
    enum class What { Message, Input };
    struct Shown {
        What what = What::Message;
        MessageKind kind = MessageKind::Plain;
        MessageButtons buttons = MessageButtons::Ok;
        AnsiString caption;
        AnsiString text;    // the message, or the prompt of an input dialog
        AnsiString value;   // the preset text of an input dialog
    };

    void AddAnswer(MessageResult answer) { answers_.push_back(answer); }
    void AddInput(const AnsiString& text) { inputs_.AddChoice(text); }
    void AddInputCancel() { inputs_.AddCancel(); }

    const std::vector<Shown>& History() const { return shown_; }
    std::vector<AnsiString> Texts() const;      // the texts of History() in order
    std::vector<AnsiString> Captions() const;   // the captions of History() in order
    int Unanswered() const { return unanswered_; }
    bool AllAnswersUsed() const { return answers_.empty() && inputs_.Empty(); }

    MessageResult Message(MessageKind kind, MessageButtons buttons, const AnsiString& caption,
                          const AnsiString& text) override;
    bool Input(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) override;

private:
    std::deque<MessageResult> answers_;
    ScriptedReplies<AnsiString> inputs_;
    std::vector<Shown> shown_;
    int unanswered_ = 0;
};
