#pragma once
// How the window's process holds its memory. Pictures are decoded into blocks of megabytes
// that are freed again at once (the file's own format, before it becomes a texture); glibc
// would otherwise raise its threshold for giving such blocks straight back to the system
// after the first one, and keep the later ones in a heap that never shrinks.
namespace lumo::desktop {

/// Large blocks always come from and go back to the system. Call before anything is loaded.
void giveLargeBlocksBack();

}  // namespace lumo::desktop
