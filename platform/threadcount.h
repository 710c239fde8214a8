#pragma once
// How many threads one piece of work may be cut into: the one answer every
// place that starts threads for a job asks (the drawing's bands, reading a
// file, reading and bounding a document's figures, writing records in
// pieces). A test sets the limit to 1 to have everything done on the
// calling thread, to compare with the work done on many.

// The processor's hardware threads, at most 8 and at most the limit; 1 when
// the system names fewer than 2.
int PartThreadCount();
// Sets that limit (below 1: none).
void SetPartThreadLimit(int limit);
// PartThreadCount() without any limit: what threads kept for the life of
// the program are counted by, as a limit may be lifted later.
int MostPartThreads();

// Makes the calling thread give way to the program's other threads where
// they want the same processors: its niceness raised by steps above what
// it is (to at most 19), for it and the threads it starts from then on.
// False where the system refuses; the thread then runs as before.
bool LowerCallingThreadPriority(int steps);
