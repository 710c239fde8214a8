/*
 * Interprets a macro program straight from its characters, without building a tree. Run loads the
 * bytes, RunText clears the slots, and RunPasses goes over the same text twice, first to note
 * where the labels stand and then to execute. NextChar feeds NextToken, which leaves one token in
 * kind_, word_ and the token fields; a parse method starts with its first token current and ends
 * with the token after its expression current. Results travel in value_ and text_, so an operator
 * must save its left side before parsing the right. Error logs the place and throws TPassEnd,
 * which RunPasses catches.
 */
#include "macro/macro.h"

#include "editor/childform.h"
#include "macro/macronames.h"
#include "macro/valuestore.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Thrown by TMacro::Error: ends the pass that is running, caught at its end.
struct TPassEnd {};

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// What a name is, found by its lower-case spelling: a function (its index),
// a command (kCommandBase and its index) or a statement word.
enum : int { kCommandBase = 1000, kWordBase = 2000 };
enum TWord : int { wNone = 0, wLabel, wPrint, wInput, wGoto, wIf, wThen, wEnd };

// The keys view string literals, so they outlive the table. The three ranges must not meet: "sin"
// is 0, "transe" 1000 and "print" 2002.
const std::unordered_map<std::string_view, int>& NameTable()
{
    static const std::unordered_map<std::string_view, int> table = [] {
        std::unordered_map<std::string_view, int> t;
        for (std::size_t i = 0; i < std::size(kMacroFunctionNames); ++i)
            t.emplace(kMacroFunctionNames[i], int(i));
        for (std::size_t i = 0; i < std::size(kMacroCommandNames); ++i)
            t.emplace(kMacroCommandNames[i], kCommandBase + int(i));
        const std::pair<std::string_view, TWord> words[] = {{"label", wLabel}, {"print", wPrint}, {"input", wInput},
                                                            {"goto", wGoto},   {"if", wIf},       {"then", wThen},
                                                            {"end", wEnd}};
        for (const auto& [word, code] : words)
            t.emplace(word, int(kWordBase) + int(code));
        return t;
    }();
    return table;
}

// The code of a name (any case), -1 for a name of none of the kinds.
int NameCode(std::string_view name)
{
    // ReadName keeps at most kNameLimit characters, so its names fit here; a longer name from
    // another caller is of no kind.
    char lower[TMacro::kNameLimit];
    if (name.size() > sizeof lower)
        return -1;
    for (std::size_t i = 0; i < name.size(); ++i)
        lower[i] = (name[i] >= 'A' && name[i] <= 'Z') ? char(name[i] - 'A' + 'a') : name[i];
    const auto found = NameTable().find(std::string_view(lower, name.size()));
    return found == NameTable().end() ? -1 : found->second;
}

uint32_t& RandomState()
{
    static uint32_t state = 1;
    return state;
}

}  // namespace

int MacroFunctionIndex(std::string_view name)
{
    const int code = NameCode(name);
    return code >= 0 && code < kCommandBase ? code : -1;
}

int MacroCommandIndex(std::string_view name)
{
    const int code = NameCode(name);
    return code >= kCommandBase && code < kWordBase ? code - kCommandBase : -1;
}

// The state wraps modulo 2^32, and its bits 16 to 30 make a result of 0 to 32767. From the
// starting state 1 the first call reaches 22695478, which gives 346.
int MacroRandom()
{
    uint32_t& state = RandomState();
    state = state * 22695477u + 1u;
    return int((state >> 16) & 0x7FFF);
}

void RestartMacroRandom() { RandomState() = 1; }

AnsiString FitMacroText(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return AnsiString(text);
    // The walk starts at the front because a byte's role, lead or trail, depends on the bytes
    // before it. With limit 255 and a lead byte at index 254, end + 2 is 256, so the pair is left
    // out whole and 254 bytes remain.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    return AnsiString(text.substr(0, end));
}

TMacro::TMacro(TChildForm* owner) : TMacro(owner, TDefFolder::GetSettingsFolder()) {}

TMacro::TMacro(TChildForm* owner, const AnsiString& logFolder) : owner_(owner), logFolder_(logFolder)
{
    // An earlier run's log goes at once, as the log of this run begins.
    if (!logFolder_.empty())
        std::ofstream(FileSystemPath(logFolder_ + "/macroerr.txt"), std::ios::binary | std::ios::trunc);
}

// The log is gathered in memory and reaches the disk only here. BeginRun leaves log_ alone, so
// several runs of one object share one log.
TMacro::~TMacro()
{
    if (logFolder_.empty() || log_.empty())
        return;
    std::ofstream out(FileSystemPath(logFolder_ + "/macroerr.txt"), std::ios::binary | std::ios::trunc);
    out.write(log_.data(), std::streamsize(log_.size()));
}

int TMacro::Run(const AnsiString& fileName)
{
    // Begun before the file is tried, so that a file that cannot be read still leaves Pickup off
    // and no snapshot of an earlier run.
    BeginRun();
    // Only a regular file opens: a device or a pipe could hold the run.
    const ReadOnlyFile file(fileName);
    if (!file.IsOpen()) {
        Beep();
        return -1;
    }
    std::string bytes(std::size_t(std::min<std::uint64_t>(file.Size(), kSourceLimit)), '\0');
    if (!file.ReadAt(0, bytes.data(), bytes.size())) {
        Beep();
        return -1;
    }
    return RunText(bytes, fileName);
}

int TMacro::RunText(std::string_view source, const AnsiString& fileName)
{
    fileName_ = fileName;
    BeginRun();
    source_.assign(source.substr(0, std::size_t(kSourceLimit)));
    // Variables and labels do not pass from one run to the next, but they stay after a run for
    // Number and Text to read.
    for (Slot& slot : slots_)
        slot = Slot{};
    // An Exception leaves RunPasses altogether, while a TPassEnd ends just the pass it was thrown
    // in.
    try {
        RunPasses();
    } catch (const Exception& e) {
        // The platform refused something the program asked (a typed answer
        // that is no number): the run ends, told once, as every other end.
        ShowMessage(e.Message());
    }
    return 0;
}

void TMacro::BeginRun()
{
    Pickup = false;
    snapshotTaken_ = false;
    snapshot_ = nullptr;
    if (owner_ == nullptr)
        return;
    owner_->BeginMacroRun();
    // A pattern changes the drawing under the snapshot of the fill that
    // runs it, taken just before.
    if (runKind_ == TMacroRunKind::Pattern) {
        snapshotTaken_ = true;
        snapshot_ = owner_->NewestSnapshot();
    }
}

bool TMacro::PutSnapshotBack()
{
    if (owner_ == nullptr || snapshot_ == nullptr)
        return false;
    const TPageData* snapshot = snapshot_;
    // Forgotten before it is restored, so a second call returns false instead of putting the same
    // snapshot back twice.
    snapshot_ = nullptr;
    return owner_->RestoreMacroSnapshot(snapshot);
}

void TMacro::RunPasses()
{
    steps_ = 0;
    for (const bool labels : {true, false}) {
        // The blank makes NextToken fetch the first character itself, at position 0.
        cur_ = ' ';
        pos_ = 0;
        // An error thrown inside nested expressions skips their decrements, so the depth has to
        // start again for the next pass.
        depth_ = 0;
        try {
            NextToken();
            if (labels)
                ScanLabels();
            else
                ExecuteProgram();
        } catch (const TPassEnd&) {
            // An error in the first pass still lets the second run.
        }
    }
}

void TMacro::Error(std::string_view message)
{
    // pos_ is already one past the current character, so the log shows the program up to but
    // without that character: at pos_ 5 it shows 4 bytes.
    const std::size_t shown = std::min(source_.size(), std::size_t(std::max(pos_ - 1, 0)));
    log_.append(source_, 0, shown);
    log_ += '\n';
    log_ += Sjis(u8"エラー:");
    log_ += message;
    log_ += Sjis(u8", ポジション:") + IntToStr(pos_) + "\n";
    // NextToken clears tokenName_, so the keyword is empty unless the current token is a name.
    log_ += Sjis(u8"エラーキーワード:") + tokenName_ + "\n";
    throw TPassEnd{};
}

void TMacro::NextChar()
{
    const int end = int(source_.size());
    // pos_ stops at one past the end, and each further call gives 0 again, so reading on after the
    // end does no harm.
    if (pos_ > end) {
        cur_ = 0;
        return;
    }
    const int c = pos_ < end ? static_cast<signed char>(source_[std::size_t(pos_)]) : 0;
    ++pos_;
    // Tabs and carriage returns become blanks, and no raw byte can pass for one of the token kinds
    // 1 to 6. The newline stays, since it is a token; bytes from 0x80 up are negative and match no
    // kind either.
    cur_ = (c >= 1 && c <= 19 && c != 10) ? ' ' : c;
}

void TMacro::NextToken()
{
    tokenName_.clear();
    word_ = wNone;
    while (cur_ == ' ')
        NextChar();
    if (cur_ == '#')
        ReadComment();
    else if (IsDigit(cur_))
        ReadNumber();
    else if (cur_ == '"')
        ReadTextLiteral();
    else if (IsLetter(cur_) || cur_ == '_')
        ReadName();
    else {
        // At the end the kind is 0, which is mtEnd, and the position stays, so every later call
        // yields mtEnd too. A 0 byte inside the program ends it in the same way.
        kind_ = cur_;
        if (cur_ != 0)
            NextChar();
    }
}

void TMacro::ReadComment()
{
    kind_ = mtComment;
    NextChar();
    int count = 0;
    // The character that ends the comment stays current. A newline must remain a token, as a false
    // `if` looks for it; a second # opens the next comment.
    while (cur_ != '#' && cur_ != '\n' && cur_ != 0) {
        if (cur_ == '\\') {
            NextChar();
            if (cur_ == 0)
                break;
        }
        // A backslash and the character after it count as one, and that character cannot end the
        // comment.
        if (++count > 256)
            Error("TEXT must be less than 256");
        NextChar();
    }
    tokenValue_ = 0.0;
    tokenText_.clear();
}

void TMacro::ReadNumber()
{
    kind_ = mtNumber;
    std::string digits;
    while (IsDigit(cur_) || cur_ == '.') {
        if (digits.size() >= 32)
            Error("NUMBER must be less than double");
        digits += char(cur_);
        NextChar();
    }
    // The longest prefix that is a decimal number: "1.2.3" is 1.2, "5." 5.
    std::size_t end = 0;
    while (end < digits.size() && IsDigit(digits[end]))
        ++end;
    if (end + 1 < digits.size() && digits[end] == '.' && IsDigit(digits[end + 1])) {
        ++end;
        while (end < digits.size() && IsDigit(digits[end]))
            ++end;
    }
    double value = 0.0;
    // NextToken comes here on a digit, so the prefix is never empty, and 32 characters cannot
    // overflow a double.
    std::from_chars(digits.data(), digits.data() + end, value);
    tokenValue_ = value;
    tokenText_.clear();
}

void TMacro::ReadTextLiteral()
{
    kind_ = mtText;
    NextChar();
    std::string stored;
    while (cur_ != '\n' && cur_ != 0) {
        // Tested before the closing quote is looked at, so a literal closed by its quote holds at
        // most 255 bytes.
        if (stored.size() >= 256)
            Error("TEXT must be less than 256");
        // Both bytes are copied together because a Shift-JIS trail byte can be 0x5C, which would
        // otherwise be taken for the backslash of an escape.
        if (IsLeadByte(static_cast<unsigned char>(cur_))) {
            stored += char(cur_);
            NextChar();
            if (cur_ == 0)
                break;
            stored += char(cur_);
            NextChar();
        } else if (cur_ == '\\') {
            NextChar();
            if (cur_ == 0)
                break;
            // Any other escaped character stands for itself, so \" puts a quote into the text.
            stored += cur_ == 'n' ? '\n' : cur_ == 't' ? '\t' : char(cur_);
            NextChar();
        } else if (cur_ == '"') {
            NextChar();
            break;
        } else {
            stored += char(cur_);
            NextChar();
        }
    }
    tokenValue_ = 0.0;
    // A literal ended by its line holds up to 257 bytes; a text holds 255.
    tokenText_ = FitMacroText(stored);
}

void TMacro::ReadName()
{
    std::string name;
    while (IsLetter(cur_) || IsDigit(cur_) || cur_ == '_') {
        // Characters past the limit are read but dropped, so names alike in their first 30
        // characters are one variable.
        if (name.size() < kNameLimit)
            name += char(cur_);
        NextChar();
    }
    tokenName_ = name;
    const int code = NameCode(name);
    // The statement words also get the kind mtName, so ExecuteProgram has to test word_ before
    // kind_. The spelling is kept in tokenName_: PRINT is the word print, but A and a are two
    // variables.
    word_ = code >= kWordBase ? code - kWordBase : wNone;
    if (code >= 0 && code < kCommandBase) {
        kind_ = mtFunction;
        function_ = code;
    } else if (code >= kCommandBase && code < kWordBase) {
        kind_ = mtCommand;
    } else {
        kind_ = mtName;
    }
}

// Returns the slot of the name. Slots fill from the front, so the first free one proves that the
// name is new: it is taken with 0 and an empty text, or, without create, the pass ends.
int TMacro::FindName(const AnsiString& name, bool create)
{
    for (int i = 0; i < kSlotCount - 1; ++i) {
        Slot& slot = slots_[std::size_t(i)];
        if (slot.name == name)
            return i;
        if (slot.name.empty()) {
            if (!create)
                Error(Sjis(u8"ラベルが未定義"));
            slot.name = name;
            slot.value = 0.0;
            slot.text.clear();
            return i;
        }
    }
    Error(Sjis(u8"変数またはラベルの最大数エラー"));
}

void TMacro::ScanLabels()
{
    while (kind_ != mtEnd) {
        if (word_ == wLabel) {
            NextToken();
            if (kind_ != mtName)
                Error(Sjis(u8"構文エラー'label'"));
            // The colon cannot occur in a name that is read, so a label and a variable of the same
            // name have separate slots.
            const int slot = FindName(tokenName_ + ":", true);
            // The position of the character after the name. In "label a\n" at the program's start
            // pos_ is 8 by now, and 7, the newline, is kept. A label given twice keeps its later
            // place.
            slots_[std::size_t(slot)].value = pos_ - 1;
        }
        NextToken();
    }
}

void TMacro::ExecuteProgram()
{
    while (kind_ != mtEnd) {
        // Each round counts, so newlines, colons and comments use up steps as well. This is what
        // ends an endless goto loop.
        if (++steps_ > kStepLimit)
            Error(Sjis(u8"ループの最大回数は320000に制限しています"));
        if (word_ == wLabel) {
            NextToken();
            NextToken();
        } else if (word_ == wPrint) {
            NextToken();
            ParseComparison();
            // Only the number is printed; a text literal has the value 0 and prints as 0.
            log_ += FormatC("%g\n", value_);
        } else if (word_ == wInput) {
            NextToken();
            if (kind_ != mtName)
                continue;
            const int slot = FindName(tokenName_, true);
            const AnsiString answer = InputBox(Sjis(u8"入力してください"), Sjis(u8"入力してください"), AnsiString());
            // Converted before anything is stored, so an answer that is no number leaves the
            // slot's value and text as they were.
            slots_[std::size_t(slot)].value = StrToFloat(answer);
            slots_[std::size_t(slot)].text = FitMacroText(answer);
            NextToken();
        } else if (word_ == wGoto) {
            NextToken();
            if (kind_ != mtName)
                Error(Sjis(u8"構文エラー'goto'"));
            const int slot = FindName(tokenName_ + ":", false);
            pos_ = std::clamp(TruncToInt(slots_[std::size_t(slot)].value), 0, int(source_.size()) + 1);
            // The character read before the jump must go, or it would be taken for the first one
            // at the label.
            cur_ = ' ';
            NextToken();
        } else if (word_ == wIf) {
            NextToken();
            ParseComparison();
            if (word_ != wThen)
                Error(Sjis(u8"構文エラー'then'"));
            // A false condition skips the rest of the line, statements after a colon included. A
            // true one goes on behind `then` as with any other statements.
            if (value_ == 0.0)
                while (kind_ != '\n' && kind_ != mtEnd)
                    NextToken();
            NextToken();
        } else if (word_ == wEnd) {
            // The normal end takes the way of an error: it is logged and ends the pass. The first
            // pass ignores `end`, so labels behind it are known.
            Error(Sjis(u8"正常終了\n"));
        } else if (kind_ == mtName) {
            const int slot = FindName(tokenName_, true);
            NextToken();
            if (kind_ != '=')
                Error(Sjis(u8"構文エラー '='"));
            NextToken();
            // Only the first = assigns; `a = b = 1` sets a to 1 when b equals 1, else to 0.
            ParseComparison();
            slots_[std::size_t(slot)].value = value_;
            slots_[std::size_t(slot)].text = FitMacroText(text_);
        } else if (kind_ == mtFunction) {
            CallFunction();
        } else if (kind_ == mtCommand) {
            ExecuteCommand();
        } else if (kind_ == mtComment || kind_ == ':' || kind_ == '\n') {
            NextToken();
        } else {
            Error(Sjis(u8"未定義構文エラー 'other'"));
        }
    }
}

// Comparisons group from the left and give 1 or 0: `3 > 2 > 1` becomes 1 > 1, which is 0.
void TMacro::ParseComparison()
{
    // Each nested expression passes here: parentheses and calls thousands
    // deep end the run instead of the stack.
    if (++depth_ > kNestingLimit)
        Error("Expression syntax error");
    ParseSum();
    while (kind_ == '=' || kind_ == '<' || kind_ == '>') {
        enum { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual } op = Equal;
        const int first = kind_;
        NextToken();
        if (first == '<') {
            op = Less;
            // The two characters are separate tokens, so blanks between them are allowed.
            if (kind_ == '>' || kind_ == '=') {
                op = kind_ == '>' ? NotEqual : LessEqual;
                NextToken();
            }
        } else if (first == '>') {
            op = Greater;
            if (kind_ == '=') {
                op = GreaterEqual;
                NextToken();
            }
        }
        const double left = value_;
        ParseSum();
        const double right = value_;
        bool holds = false;
        switch (op) {
        case Equal: holds = left == right; break;
        case NotEqual: holds = left != right; break;
        case Less: holds = left < right; break;
        case LessEqual: holds = left <= right; break;
        case Greater: holds = left > right; break;
        case GreaterEqual: holds = left >= right; break;
        }
        value_ = holds ? 1.0 : 0.0;
    }
    --depth_;
}

void TMacro::ParseSum()
{
    // The sign is allowed only at the start of a sum and covers the whole first term: `-7 % 4` is
    // -(7 % 4), or -3. `2 * -3` is a syntax error and needs parentheses.
    const int sign = kind_;
    if (sign == '+' || sign == '-')
        NextToken();
    ParseTerm();
    if (sign == '-')
        value_ = -value_;
    while (kind_ == '+' || kind_ == '-') {
        const int op = kind_;
        NextToken();
        const double left = value_;
        ParseTerm();
        value_ = op == '+' ? left + value_ : left - value_;
    }
}

void TMacro::ParseTerm()
{
    ParsePrimary();
    while (kind_ == '*' || kind_ == '/' || kind_ == '%') {
        const int op = kind_;
        NextToken();
        const double left = value_;
        ParsePrimary();
        if (op == '*') {
            value_ = left * value_;
        } else {
            // Both / and % are guarded. fmod works on fractions and keeps the sign of the left
            // side: 7.5 % 2 is 1.5.
            if (value_ == 0.0)
                Error(Sjis(u8"０除算エラー"));
            value_ = op == '/' ? left / value_ : std::fmod(left, value_);
        }
    }
}

// Sets the number and the text of one operand. Operators change value_ alone, so text_ stays that
// of the last operand: `1 + "ab"` gives 1 and "ab".
void TMacro::ParsePrimary()
{
    switch (kind_) {
    case mtFunction:
        CallFunction();
        break;
    case mtName: {
        // Reading an unknown variable creates it and takes a slot. The name is looked up before
        // NextToken, which clears tokenName_.
        const Slot& slot = slots_[std::size_t(FindName(tokenName_, true))];
        value_ = slot.value;
        text_ = slot.text;
        NextToken();
        break;
    }
    case mtNumber:
    case mtText:
    case mtComment:
        value_ = tokenValue_;
        text_ = tokenText_;
        NextToken();
        break;
    case '(':
        NextToken();
        ParseComparison();
        if (kind_ != ')')
            Error("missing ')'");
        NextToken();
        break;
    default:
        Error("Expression syntax error");
    }
}

// Steps over the current token, the one before the argument, and leaves the token after the
// argument current.
double TMacro::NextNumberArg()
{
    NextToken();
    ParseComparison();
    return value_;
}

// A number literal has no text, so the argument 12 gives an empty text, not "12".
AnsiString TMacro::NextTextArg()
{
    NextToken();
    ParseComparison();
    return text_;
}

// The store lies in the settings folder, whatever folder the log has. A refusal throws TPassEnd,
// which is caught only inside a pass.
void TMacro::SaveToVal(const AnsiString& key, double value)
{
    const TStoreRefusal refusal = TValueStore(TDefFolder::GetSettingsFolder()).SaveNumber(key, value);
    if (refusal != TStoreRefusal::None)
        Error(StoreRefusalMessage("save_to_val", refusal));
}

void TMacro::SaveToText(const AnsiString& key, const AnsiString& text)
{
    const TStoreRefusal refusal = TValueStore(TDefFolder::GetSettingsFolder()).SaveText(key, text);
    if (refusal != TStoreRefusal::None)
        Error(StoreRefusalMessage("save_to_text", refusal));
}

// The name must match in case. A label is found too, as "name:", and its number is its position in
// the program.
double TMacro::Number(std::string_view name) const
{
    for (const Slot& slot : slots_)
        if (slot.name == name)
            return slot.value;
    return 0.0;
}

AnsiString TMacro::Text(std::string_view name) const
{
    for (const Slot& slot : slots_)
        if (slot.name == name)
            return slot.text;
    return AnsiString();
}
