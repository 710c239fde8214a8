#pragma once
// What the process's heap keeps of the memory the program frees.
//
// Left to itself the C library gives freed memory back to the system as
// soon as 128 KB lie free at the top of the heap, and maps every block above
// 128 KB apart, unmapping it when freed. A drawing read, closed and read
// again then finds the pages of its figures given back and faults each one
// in anew: on a virtual machine a fault costs more than reading the figure
// into it. The program's policy keeps freed heap for the next drawing, grows
// the heap in steps of some megabytes rather than page by page, takes
// blocks up to 32 MB (a million figures' list) from the heap, and asks for
// huge pages for the heap's first stretch, so that a fresh process faults
// in its first drawing's memory a few megabytes at a time (the first
// megabytes written aside at the start, before a drawing comes).
//
// The bound: what lies free at the top of the heap beyond `keptFree` goes
// back as it is freed (the C library's own trim); when a document window
// closes, everything free goes back if the free heap has passed `keptFree`
// anywhere in it, or if no document is open any more (an idle program holds
// nothing for a drawing that may not come; the next one read pays the
// faults once, as the first did).
//
// The code: on a virtual machine the host also takes the program's first
// touch of each page of code and constant data, mapped or not (some tens of
// microseconds a page), so the first drawing read paid for the pages of
// the figures' code and of the math library's functions and tables that
// the reading is the first to use (measured: the first arc read cost a
// fifth of a millisecond, more than the rest of a small drawing). The
// program's policy reads one byte of each of those pages on the thread
// aside; asking the system to map them in is not enough, as with the
// heap.
//
// The stack: a page of the stack the process has not used yet comes by a
// fault at its first use, and on a virtual machine that isolates the
// kernel's page tables a fault costs tens of microseconds and empties the
// processor's address cache (measured: the one or two stack pages a fresh
// process first reaches while it reads a drawing cost more than a small
// drawing's decoding). The program's policy makes the first stretch of the
// calling thread's stack present at once (main's: the thread that reads
// and draws).
//
// One call at the start of main (`ApplyMemoryPolicy(ProgramMemoryPolicy())`),
// and in the benchmarks' processes that stand for the program. Where the C
// library is not glibc, every call does nothing.

#include <cstddef>

struct TMemoryPolicy {
    std::size_t keptFree = 0;     // free heap kept before it goes back
    std::size_t growthStep = 0;   // what the heap grows by beyond each request
    std::size_t ownMapFrom = 0;   // blocks of this size and above are mapped apart
    std::size_t hugeStretch = 0;  // heap asked for huge pages from the start; 0 none
    std::size_t faultedIn = 0;    // of it, written once when the policy is applied
    // The pages of the program's code and constant data, and of the math
    // library's, read once (the first policy that asks, once per process).
    bool codeRead = false;
    // Of the calling thread's stack, below the caller, made present when the
    // policy is applied (at most a quarter of the stack's limit); 0 none.
    std::size_t stackReady = 0;
};

// The program's policy.
TMemoryPolicy ProgramMemoryPolicy();
// The C library's own (its fixed defaults; the threshold of blocks mapped
// apart no longer adapts once a policy was applied).
TMemoryPolicy PlainMemoryPolicy();

// Sets the heap's policy for the whole process; the huge stretch is asked
// for only once per process, by the first policy that has one, and its
// first part is written on a thread aside, where the code is read too.
void ApplyMemoryPolicy(const TMemoryPolicy& policy);
// Waits until that part is written and the code read (long done when the program's user
// first opens a drawing; a process that models it waits before it times).
void WaitForMemoryPolicy();

// Called when a document has been closed and its memory freed: gives the
// free heap back to the system when no document is open any more, or when
// the free heap passes the policy's bound. True when it gave back.
bool GiveBackFreedMemory(bool noDocumentOpen);

// Readies the calling thread's heap for about `bytes` of small blocks to
// come (a reader that is about to make many figures on a thread of its
// own): under a policy with huge pages, the heap the thread allocates from
// grows by them at once and asks for huge pages, rather than growing a page
// at a time with a fault for each. Under the plain policy, or for fewer
// bytes than a huge page, nothing is done. The blocks handed out are the
// same either way; only how the pages come differs.
void ReadyThreadHeap(std::size_t bytes);

// The bytes lying free in the heap (all arenas), kept for later use.
std::size_t FreeHeapBytes();

// Makes `bytes` of the calling thread's stack below the caller present (the
// program's policy does it for the thread that applies it).
void ReadyStack(std::size_t bytes);

// Whether every page of the program's code and constant data, and of the
// math library's, is mapped into the process.
bool CodePagesMapped();

// Whether the program's calls into the shared libraries were bound when it
// was loaded (its executable asks for it; the build links every executable
// so): a function's first call then costs no lookup of its name.
bool ProgramBoundAtLoad();
