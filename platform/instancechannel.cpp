#include "platform/instancechannel.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHeaderBytes = 4;
constexpr char kAnswer = 1;

quint32 ReadLength(const QByteArray& bytes)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()));
}

}  // namespace

struct TInstanceChannel::Peer {
    QLocalSocket* socket = nullptr;
    QByteArray pending;
    // A message of this sender is being handled: the handler may run an
    // event loop of its own (a message box), in which more bytes of the
    // sender arrive or the sender goes away.
    bool busy = false;
    // The sender went away while busy: the peer and its socket stay until
    // the handling ends.
    bool gone = false;
};

TInstanceChannel::TInstanceChannel(const QString& serverPath)
    : serverPath_(serverPath.isEmpty() ? DefaultServerPath() : serverPath)
{
}

TInstanceChannel::~TInstanceChannel()
{
    for (auto& peer : peers_)
        peer->socket->disconnect(this);
    peers_.clear();
}

namespace {

// A folder that only this user can reach: a folder itself (not a link to
// one), owned by the user, and neither readable, writable nor searchable
// by anyone else. Anything else may be another user's trap.
bool IsPrivateFolder(const QByteArray& path, bool followLink)
{
    struct stat st {};
    const int got = followLink ? stat(path.constData(), &st) : lstat(path.constData(), &st);
    return got == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString TInstanceChannel::PrivateRuntimeFolder()
{
    // The session's runtime folder, when there is one and it is private.
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && IsPrivateFolder(session, true))
        return QFile::decodeName(session);
    // Else a folder of the program's own in the temporary folder, made here
    // with user-only access. One of that name that is not private (made
    // first by another user, or opened to others) is never used.
    const QByteArray own =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/kuvo-") + QString::number(qulonglong(geteuid())));
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return IsPrivateFolder(own, false) ? QFile::decodeName(own) : QString();
}

namespace {

// An X display's name, "host:display.screen": the screen 0 and the host
// "unix" (the local socket) said or not name the same display. Anything else
// is taken as it is.
QByteArray CanonicalDisplay(const QByteArray& display)
{
    const auto digits = [](const QByteArray& text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return display;
    QByteArray host = display.left(colon);
    const QByteArray rest = display.mid(colon + 1);
    const qsizetype dot = rest.indexOf('.');
    const QByteArray number = dot < 0 ? rest : rest.left(dot);
    const QByteArray screen = dot < 0 ? QByteArray("0") : rest.mid(dot + 1);
    if (!digits(number) || !digits(screen))
        return display;
    if (host == "unix")
        host.clear();
    QByteArray name = host + ':' + number;
    if (!std::all_of(screen.begin(), screen.end(), [](char c) { return c == '0'; }))
        name += '.' + screen;
    return name;
}

// FNV-1a: the same text gives the same value in every copy of the program.
quint32 TextHash(const QByteArray& text)
{
    quint32 hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

QString TInstanceChannel::DisplayTag()
{
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    return DisplayTag(wayland.isEmpty() ? qgetenv("DISPLAY") : wayland);
}

QString TInstanceChannel::DisplayTag(const QByteArray& display)
{
    if (display.isEmpty())
        return QString();
    const QByteArray canonical = CanonicalDisplay(display);
    // Only what is safe in a file name stays; the ":" of an X display is
    // written as "_", which no display name holds itself.
    QString tag;
    bool changed = false;
    for (const char c : canonical) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-';
        if (plain) {
            tag += QLatin1Char(c);
        } else {
            tag += QLatin1Char('_');
            changed = changed || c != ':';
        }
    }
    if (changed || tag.size() > kMaxDisplayTagBytes) {
        constexpr int kHashPart = 9;  // "-" and eight hex digits
        tag = tag.left(kMaxDisplayTagBytes - kHashPart) + QLatin1Char('-') +
              QStringLiteral("%1").arg(TextHash(canonical), 8, 16, QLatin1Char('0'));
    }
    return tag;
}

QString TInstanceChannel::DefaultServerPath()
{
    // The folder is private to the user (mode 0700), so no other user can
    // reach or replace the socket; the user id keeps users apart even where
    // that folder is shared. The display keeps the copies of one user on two
    // displays apart: a drawing opened on one display is not sent to a
    // window on another.
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return QString();
    QString path = folder + QStringLiteral("/kuvo__1-") + QString::number(static_cast<qulonglong>(getuid()));
    if (const QString display = DisplayTag(); !display.isEmpty())
        path += QLatin1Char('-') + display;
    return path;
}

bool TInstanceChannel::OtherInstanceRuns() const
{
    if (serverPath_.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(serverPath_);
    const bool connected = probe.waitForConnected(1000);
    if (connected)
        probe.disconnectFromServer();
    return connected;
}

bool TInstanceChannel::Listen()
{
    if (server_ != nullptr)
        return server_->isListening();
    if (serverPath_.isEmpty())
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only a start that could not connect gets here: whatever socket file is
    // left belongs to a copy that ended without cleaning up.
    QLocalServer::removeServer(serverPath_);
    if (!server_->listen(serverPath_))
        return false;
    connect(server_, &QLocalServer::newConnection, this, &TInstanceChannel::Accept);
    return true;
}

namespace {

// The lock under which a starting copy decides whether it is the first: a
// lock of the system's on a file beside the socket, which goes with the
// process that holds it, so a copy that died leaves nothing to wait out.
// Nothing is written or synced to the disk for it (a sync on a busy disk
// held every start back by tens of milliseconds). The file is removed
// before the lock is let go, as the lock files of earlier copies of the
// program were, which would take a file left behind for a copy deciding;
// a copy that got the lock on a file removed meanwhile takes it again on
// the file that stands under the name.
class ClaimLock {
public:
    explicit ClaimLock(const QString& path) : path_(QFile::encodeName(path))
    {
        // Another copy holds it only while it decides: waited for a while,
        // as long as any start may take, and then given up.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!held_) {
            fd_ = open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd_ < 0)
                return;
            for (;;) {
                if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                    held_ = StillNamed();
                    break;
                }
                if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
                    close(fd_);
                    fd_ = -1;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (!held_) {
                close(fd_);
                fd_ = -1;
                if (std::chrono::steady_clock::now() >= giveUp)
                    return;
            }
        }
    }
    ~ClaimLock()
    {
        if (held_)
            unlink(path_.constData());
        if (fd_ >= 0)
            close(fd_);  // the lock goes with the descriptor
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;

    bool Held() const { return held_; }

private:
    // Whether the file locked is still the one under the name.
    bool StillNamed() const
    {
        struct stat locked {}, named {};
        return fstat(fd_, &locked) == 0 && lstat(path_.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
               locked.st_ino == named.st_ino;
    }

    QByteArray path_;
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace

TInstanceChannel::Role TInstanceChannel::Claim()
{
    if (serverPath_.isEmpty())
        return Role::Failed;
    const ClaimLock lock(serverPath_ + QStringLiteral(".lock"));
    if (!lock.Held())
        return OtherInstanceRuns() ? Role::Later : Role::Failed;
    if (OtherInstanceRuns())
        return Role::Later;
    return Listen() ? Role::First : Role::Failed;
}

bool TInstanceChannel::Listening() const { return server_ != nullptr && server_->isListening(); }

void TInstanceChannel::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        Peer* raw = peer.get();
        peers_.push_back(std::move(peer));
        connect(socket, &QLocalSocket::readyRead, this, [this, raw] { Consume(*raw); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
        if (socket->bytesAvailable() > 0)
            Consume(*raw);
    }
}

void TInstanceChannel::Drop(QLocalSocket* socket)
{
    auto it = std::find_if(peers_.begin(), peers_.end(), [socket](const auto& p) { return p->socket == socket; });
    if (it == peers_.end())
        return;
    if ((*it)->busy) {
        // Consume, further up the stack, still uses both; it lets them go.
        (*it)->gone = true;
        return;
    }
    peers_.erase(it);
    // Nothing of a peer let go reaches the channel any more.
    socket->disconnect(this);
    socket->deleteLater();
}

void TInstanceChannel::Consume(Peer& peer)
{
    // Bytes that come while a message is handled wait for its loop below,
    // so that the names of one sender are handled one after the other.
    if (peer.busy)
        return;
    peer.busy = true;
    ConsumeMessages(peer);
    peer.busy = false;
    if (peer.gone)
        Drop(peer.socket);
}

void TInstanceChannel::ConsumeMessages(Peer& peer)
{
    QLocalSocket* socket = peer.socket;
    for (;;) {
        // What the sender wrote before it went is still read.
        peer.pending += socket->readAll();
        if (peer.pending.size() < kHeaderBytes)
            return;
        const quint32 length = ReadLength(peer.pending);
        if (length > static_cast<quint32>(kMaxNameBytes)) {
            // A sender that breaks the protocol gets nothing opened.
            peer.pending.clear();
            socket->abort();
            return;
        }
        if (peer.pending.size() < kHeaderBytes + static_cast<qsizetype>(length))
            return;
        QByteArray payload = peer.pending.mid(kHeaderBytes, length);
        peer.pending.remove(0, kHeaderBytes + length);
        if (length == 0) {
            if (onActivate_)
                onActivate_();
        } else {
            const qsizetype nul = payload.indexOf('\0');
            if (nul >= 0)
                payload.truncate(nul);
            if (onName_)
                onName_(AnsiString(payload.constData(), static_cast<size_t>(payload.size())));
        }
        // A sender that went away meanwhile waits for no answer.
        if (!peer.gone && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(&kAnswer, 1);
            socket->flush();
        }
    }
}

QByteArray TInstanceChannel::EncodeMessage(const QByteArray& payload)
{
    QByteArray message(kHeaderBytes, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), reinterpret_cast<uchar*>(message.data()));
    return message + payload;
}

int TInstanceChannel::HandOver(const std::vector<AnsiString>& names, int timeoutMs) const
{
    if (serverPath_.isEmpty())
        return -1;
    QLocalSocket socket;
    socket.connectToServer(serverPath_);
    if (!socket.waitForConnected(timeoutMs))
        return -1;
    auto send = [&](const QByteArray& payload) {
        socket.write(EncodeMessage(payload));
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
        while (socket.bytesAvailable() < 1) {
            if (!socket.waitForReadyRead(timeoutMs))
                return false;
        }
        char answer = 0;
        return socket.read(&answer, 1) == 1 && answer == kAnswer;
    };
    int confirmed = 0;
    for (const AnsiString& name : names) {
        if (!Carries(name))
            continue;
        if (!send(QByteArray(name.data(), static_cast<qsizetype>(name.size()))))
            return confirmed;
        ++confirmed;
    }
    send(QByteArray());
    socket.disconnectFromServer();
    return confirmed;
}
