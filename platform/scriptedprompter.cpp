/*
 * Answers message boxes and input dialogs from two queues filled beforehand, recording each
 * request in shown_ before it looks for a reply, so that unanswered ones appear in the history
 * too.
 */
#include "platform/scriptedprompter.h"

std::vector<AnsiString> ScriptedPrompter::Texts() const
{
    std::vector<AnsiString> texts;
    for (const Shown& s : shown_)
        texts.push_back(s.text);
    return texts;
}

std::vector<AnsiString> ScriptedPrompter::Captions() const
{
    std::vector<AnsiString> captions;
    for (const Shown& s : shown_)
        captions.push_back(s.caption);
    return captions;
}

MessageResult ScriptedPrompter::Message(MessageKind kind, MessageButtons buttons, const AnsiString& caption,
                                        const AnsiString& text)
{
    shown_.push_back(Shown{What::Message, kind, buttons, caption, text, AnsiString()});
    if (buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    if (answers_.empty()) {
        ++unanswered_;
        return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Cancel;
    }
    const MessageResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

bool ScriptedPrompter::Input(const AnsiString& caption, const AnsiString& prompt, AnsiString& value)
{
    // The value goes into the record before Take can overwrite it, so the history keeps the preset
    // text.
    shown_.push_back(Shown{What::Input, MessageKind::Plain, MessageButtons::OkCancel, caption, prompt, value});
    if (inputs_.Empty()) {
        ++unanswered_;
        return false;
    }
    // A queued cancel returns false as well, but is not counted as unanswered.
    return inputs_.Take(value);
}
