#pragma once
// How the window's process holds its memory. Pictures are decoded into blocks of megabytes
// that are freed again at once (the file's own format, before it becomes a texture); glibc
// would otherwise raise its threshold for giving such blocks straight back to the system
// after the first one, and keep the later ones in a heap that never shrinks.
namespace lumo::desktop {

/// Large blocks always come from and go back to the system. Call before anything is loaded.
void giveLargeBlocksBack();

/// Hands the heap's free pages back to the system. Cheap enough to call whenever the window
/// falls still after moving: what a scene's loading and its first frames freed stops counting.
void returnFreePages();

}  // namespace lumo::desktop
