#pragma once
#include "platform/ansistring.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The channel through which only one copy of the program runs on a display:
// the first copy listens on a local socket named after the program, the user
// and the display, in the user's private runtime folder and open to that user
// only; a later copy on the same display connects, hands over its file names
// one message at a time and ends. A copy started on another display of the
// same user runs on its own there.
//
// A message is a 4-byte little-endian length followed by that many bytes. A
// length of 1..kMaxNameBytes carries one CP932 file name (read up to a NUL, if
// one is inside); a length of 0 asks the running copy to come to the front and
// ends the hand-over. Any other length is refused by closing the connection.
// Both ends are this program's, so a name goes over whole up to the longest
// path the file system takes: a later start in a deep folder names its files
// by paths far longer than a file name.
// The receiver answers each message with one byte once it has handled it, so a
// hand-over is opened in order before the second copy ends.
// A sender may go away at any moment, also while its name is handled (the
// handler may show a message box): its names are handled to the end all the
// same, and the channel goes on serving later starts.
class TInstanceChannel : public QObject {
    Q_OBJECT
public:
    // The longest path the file system takes, its terminating NUL aside.
    static constexpr int kMaxNameBytes = PATH_MAX - 1;

    // Called for each name received, in order.
    using NameHandler = std::function<void(const AnsiString& name)>;
    // Called when a hand-over ends and asks to bring the running copy forward.
    using ActivateHandler = std::function<void()>;

    // serverPath empty: the program's own socket, DefaultServerPath(); when
    // that is empty too, the channel has no socket: it finds no other copy,
    // never listens and Claim fails.
    explicit TInstanceChannel(const QString& serverPath = QString());
    ~TInstanceChannel() override;

    // The folder for the socket: the session's runtime folder
    // ($XDG_RUNTIME_DIR) when it is set and private to the user, else
    // "kuvo-" and the user id in the temporary folder, made with user-only
    // access, and used only while it is a folder of this user's that no one
    // else may enter; empty when no such folder can be had.
    static QString PrivateRuntimeFolder();
    // The socket of this user's copy on this display: the private runtime
    // folder, "/kuvo__1-", the user id and, when a display is set, "-" and
    // DisplayTag; empty when there is no such folder.
    static QString DefaultServerPath();
    // The display a copy shows its windows on ($WAYLAND_DISPLAY, else
    // $DISPLAY) as a part of a file name: empty without one; else made of
    // letters, digits, ".", "-" and "_" only (an X display's ":" becomes
    // "_", and ":N.0" names the same display as ":N"), at most
    // kMaxDisplayTagBytes long. A value that had to be changed more than
    // that, or cut, ends in "-" and a hash of the whole value, so that two
    // displays keep two names.
    static constexpr int kMaxDisplayTagBytes = 40;
    static QString DisplayTag();
    static QString DisplayTag(const QByteArray& display);

    const QString& ServerPath() const { return serverPath_; }

    // True when a running copy answers on the socket.
    bool OtherInstanceRuns() const;

    // Starts listening (after removing a socket left by a copy that died).
    // False when that fails; the caller then ends.
    bool Listen();

    enum class Role { First, Later, Failed };
    // Decides, under a lock file beside the socket so that two copies
    // starting at the same moment cannot both listen, whether this copy is
    // the first (then it listens) or a later one; Failed when neither works
    // (or there is no socket): the copy then runs alone.
    Role Claim();
    bool Listening() const;

    void SetNameHandler(NameHandler handler) { onName_ = std::move(handler); }
    void SetActivateHandler(ActivateHandler handler) { onActivate_ = std::move(handler); }

    // The second copy's side: sends each name in order, then the request to
    // come to the front. A name the channel cannot carry (empty, or longer
    // than kMaxNameBytes) is left out and the names after it go all the same;
    // the caller says it, having sent only those that fit (Carries). Returns
    // how many names the running copy confirmed; -1 when no copy answers.
    int HandOver(const std::vector<AnsiString>& names, int timeoutMs = 120000) const;
    static bool Carries(const AnsiString& name)
    {
        return !name.empty() && name.size() <= static_cast<size_t>(kMaxNameBytes);
    }

    // Builds one message; exposed for tests that speak to the channel by hand.
    static QByteArray EncodeMessage(const QByteArray& payload);

private:
    struct Peer;
    void Accept();
    // Handles the sender's complete messages; a handler may run an event
    // loop, in which the sender may go away (Drop then only marks it).
    void Consume(Peer& peer);
    void ConsumeMessages(Peer& peer);
    void Drop(QLocalSocket* socket);

    QString serverPath_;
    QLocalServer* server_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
    NameHandler onName_;
    ActivateHandler onActivate_;
};
