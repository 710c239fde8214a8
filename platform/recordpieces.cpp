#include "platform/recordpieces.h"

#include "platform/bandworkers.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The pieces the text's writer added, each after the bytes written before
// it: piece i comes after the writer's bytes up to cuts[i].
class PieceList : public TRecordPieceTaker {
public:
    void TakePiece(TRecordWriter& out, TRecordPiece piece) override
    {
        cuts.push_back(out.Size());
        pieces.push_back(std::move(piece));
    }

    std::vector<std::size_t> cuts;
    std::vector<TRecordPiece> pieces;
};

// A writer of a piece on a cache line of its own: every line written
// updates its size, which must not share a line with another thread's.
struct alignas(64) PieceWriter {
    TRecordWriter out;
};

// Writers kept for the run per thread: a thread may be writing one piece
// while the pieces it wrote before wait for those before them.
constexpr std::size_t kWritersPerThread = 3;

// The run of the pieces: the other threads take them in order, each into
// a free writer; the calling thread hands them on in order and frees their
// writers. It writes pieces itself only while no other thread helps (none
// could be started, or none has started yet): handing on is what the
// others wait for.
class PieceRun {
public:
    PieceRun(const PieceList& list, std::string_view serial, const TRecordBytesReceiver& put,
             std::size_t threads)
        : list_(list), serial_(serial), put_(put), written_(list.pieces.size(), nullptr)
    {
        writers_ = std::make_unique<PieceWriter[]>(threads * kWritersPerThread);
        for (std::size_t i = 0; i < threads * kWritersPerThread; ++i)
            free_.push_back(&writers_[i].out);
    }

    bool Failed() const { return failed_; }

    // The bytes handed on; an empty run is not.
    bool Put(std::string_view bytes) const { return bytes.empty() || put_(bytes); }

    // The calling thread: hands the bytes on in order, and writes the
    // pieces itself while no helper runs.
    void HandOn()
    {
        if (!Put(serial_.substr(0, list_.cuts[0]))) {
            Fail();
            return;
        }
        const std::size_t n = list_.pieces.size();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!failed_ && next_ < n) {
            if (TRecordWriter* piece = written_[next_]) {
                lock.unlock();
                const std::size_t from = list_.cuts[next_];
                const std::size_t to = next_ + 1 < n ? list_.cuts[next_ + 1] : serial_.size();
                const bool ok = Put(piece->Bytes()) && Put(serial_.substr(from, to - from));
                piece->Clear();
                lock.lock();
                written_[next_] = nullptr;
                free_.push_back(piece);
                ++next_;
                if (!ok) {
                    failed_ = true;
                    freed_.notify_all();
                } else if (helpersWaiting_ > 0) {
                    freed_.notify_one();
                }
            } else if (helpers_ == 0 && taken_ < n && !free_.empty()) {
                WriteOne(lock);
            } else {
                handerWaits_ = true;
                ready_.wait(lock);
                handerWaits_ = false;
            }
        }
    }

    // Another thread: writes pieces until none is left.
    void Help()
    {
        const std::size_t n = list_.pieces.size();
        std::unique_lock<std::mutex> lock(mutex_);
        ++helpers_;
        for (;;) {
            while (!failed_ && taken_ < n && free_.empty()) {
                ++helpersWaiting_;
                freed_.wait(lock);
                --helpersWaiting_;
            }
            if (failed_ || taken_ >= n)
                break;
            WriteOne(lock);
        }
        // The calling thread may be waiting for a piece that only helpers
        // would have taken on.
        if (--helpers_ == 0 && handerWaits_)
            ready_.notify_one();
    }

private:
    // Takes the next piece and writes it into a free writer, the lock
    // released meanwhile. Only a thread that waits for what changed is
    // woken: each wake-up costs the waker a call into the system.
    void WriteOne(std::unique_lock<std::mutex>& lock)
    {
        const std::size_t i = taken_++;
        TRecordWriter* out = free_.back();
        free_.pop_back();
        if (taken_ == list_.pieces.size() && helpersWaiting_ > 0)
            freed_.notify_all();  // none is left to take: the waiting helpers end
        lock.unlock();
        bool ok = true;
        try {
            list_.pieces[i](*out);
        } catch (...) {
            ok = false;  // memory ran out: the text cannot be completed
        }
        lock.lock();
        written_[i] = out;
        if (!ok) {
            failed_ = true;
            freed_.notify_all();
        }
        if (handerWaits_ && (i == next_ || !ok))
            ready_.notify_one();
    }

    void Fail()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        freed_.notify_all();
        ready_.notify_one();
    }

    const PieceList& list_;
    const std::string_view serial_;
    const TRecordBytesReceiver& put_;
    std::unique_ptr<PieceWriter[]> writers_;
    std::mutex mutex_;
    std::condition_variable ready_;  // the hand-on thread waits for the next piece
    std::condition_variable freed_;  // helpers wait for a free writer
    std::vector<TRecordWriter*> free_;
    std::vector<TRecordWriter*> written_;  // per piece, once written and until handed on
    std::size_t taken_ = 0;                // pieces taken to be written
    std::size_t next_ = 0;                 // the next piece to hand on
    int helpers_ = 0;                      // other threads writing pieces
    int helpersWaiting_ = 0;               // of them, waiting for a free writer
    bool handerWaits_ = false;             // the calling thread waits for the next piece
    bool failed_ = false;
};

}  // namespace

bool WriteRecordTextInPieces(const std::function<void(TRecordWriter& out)>& write,
                             const TRecordBytesReceiver& put)
{
    try {
        // What lies between the pieces is written first, the pieces only
        // noted; it is small beside them.
        PieceList list;
        TRecordWriter serial;
        serial.SetPieceTaker(&list);
        write(serial);
        serial.SetPieceTaker(nullptr);
        if (list.pieces.empty())
            return put(serial.Bytes());
        // The calling thread hands on; the others write the pieces.
        const std::size_t threads =
            std::min<std::size_t>(std::size_t(PartThreadCount()), list.pieces.size() + 1);
        PieceRun run(list, serial.Bytes(), put, threads);
        RunOnNewThreads(threads, [&run](std::size_t part) {
            if (part == 0)
                run.HandOn();
            else
                run.Help();
        });
        return !run.Failed();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
