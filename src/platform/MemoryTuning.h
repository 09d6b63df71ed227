#pragma once
// How the program's heap treats memory it frees. A sheet of labels, a long
// report or a preview builds and drops a few megabytes of small pieces each
// time; by default the C library hands that memory back to the system as
// soon as it is freed and takes it again, page by page, on the next build.
// The program keeps up to 64 MB of freed heap for the next build instead,
// and serves pieces up to 32 MB (a painted page, a picture) from the heap.
namespace platform {

// Called once at start-up, before anything is allocated in bulk (the
// program's main and the benchmark programs, which measure the program as
// it runs). Does nothing where the C library has no such settings.
void KeepFreedMemory();

} // namespace platform
