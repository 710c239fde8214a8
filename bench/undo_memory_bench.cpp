// The memory of undo snapshots: a drawing of 1,000 to 1,000,000 mixed
// figures (the document benchmarks' drawing) takes five snapshots as the
// document window's PushUndo takes them, each followed by a one-line edit
// made as the tools make it (the line made the document's own, then moved).
// Counters, each beside its floor in the same run:
//   document_rss    the growth of the resident memory while the drawing
//                   was built: the document alone (the floor);
//   snapshots_rss   the growth of the resident memory over it once the five
//                   snapshots and edits are held;
//   ratio           (document + snapshots) / document. Goal: at most 1.2.
// The same beside five plain copies (BM_UndoMemoryCopies), as the
// snapshots were taken before they shared the figures.
// BM_UndoMemoryPictures: the same drawing holding 20 pictures of 10 MB
// (bench/drawing_pictures.h), the document's memory counting them; the
// snapshots share them. Goal: a ratio of at most 1.2. Beside it
// BM_UndoMemoryPicturesCopied: plain copies, each with the pictures copied,
// as the snapshots held them before they shared them.
// Each size runs in a process of its own, so that freed heap of one size
// does not hide the next one's growth.
#include "bench_support.h"
#include "drawing_pictures.h"
#include "figure_documents.h"

#include "document/pagedata.h"
#include "figures/sen.h"
#include "platform/memorypolicy.h"
#include "tests/common/picture_store.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

constexpr int kPictures = 20;

// A copy of the document that shares nothing with it, its pictures included.
std::unique_ptr<TPageData> PlainCopy(const TPageData& doc)
{
    auto copy = std::make_unique<TPageData>(doc);
    copy->Images->Swap(*kuvo_test::DeepCopy(*copy->Images));
    return copy;
}

// In this process: the drawing (with its pictures when asked), then five
// snapshots with an edit after each; the three numbers written to out.
int Measure(int figures, bool plainCopies, bool pictures, const char* out)
{
    ApplyMemoryPolicy(ProgramMemoryPolicy());
    WaitForMemoryPolicy();
    if (pictures)
        TenMegabytePicture();  // made before: the drawing's memory is what it holds
    const double start = ResidentBytes();
    std::unique_ptr<TPageData> doc = figure_documents::BuildDocument(figures);
    if (pictures)
        AddPictures(*doc, kPictures);
    const double built = ResidentBytes();
    std::vector<std::unique_ptr<TPageData>> snapshots;
    TGLayar* layer = doc->CurrentLayer();
    int edited = 0;
    for (int i = 0; i < 5; ++i) {
        snapshots.push_back(plainCopies ? PlainCopy(*doc) : doc->SharingCopy());
        // The next line of the layer moved by a millimetre.
        while (dynamic_cast<TSen*>(layer->children[std::size_t(edited)]) == nullptr)
            ++edited;
        TZukei* line = doc->Own(layer->children[std::size_t(edited++)]);
        line->Transform(0, 0, 1, 0, 1, 1, 0, 0, doc->Reference.get());
        doc->FiguresEdited({line});
    }
    const double held = ResidentBytes();
    std::FILE* f = std::fopen(out, "w");
    if (f == nullptr)
        return 1;
    std::fprintf(f, "%.0f %.0f\n", built - start, held - built);
    std::fclose(f);
    return 0;
}

std::string& Self()
{
    static std::string self;
    return self;
}

void Run(benchmark::State& state, bool plainCopies, bool pictures = false)
{
    const std::string out = "/tmp/kuvo_undo_memory_" + std::to_string(getpid());
    double document = 0, snapshots = 0;
    for (auto _ : state) {
        if (!RunProcess(Self(), {"--measure", std::to_string(state.range(0)), plainCopies ? "copies" : "shared",
                                 pictures ? "pictures" : "none", out})) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        std::ifstream in(out);
        in >> document >> snapshots;
    }
    std::remove(out.c_str());
    state.counters["document_rss"] = document;
    state.counters["snapshots_rss"] = snapshots;
    state.counters["ratio"] = document > 0 ? (document + snapshots) / document : 0;
}

void BM_UndoMemory(benchmark::State& state) { Run(state, false); }
void BM_UndoMemoryCopies(benchmark::State& state) { Run(state, true); }
void BM_UndoMemoryPictures(benchmark::State& state) { Run(state, false, true); }
void BM_UndoMemoryPicturesCopied(benchmark::State& state) { Run(state, true, true); }

BENCHMARK(BM_UndoMemory)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemoryCopies)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemoryPictures)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemoryPicturesCopied)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--measure")
        return Measure(std::atoi(argv[2]), std::string(argv[3]) == "copies", std::string(argv[4]) == "pictures",
                       argv[5]);
    Self() = SelfProgram(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
