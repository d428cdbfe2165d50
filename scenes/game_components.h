#pragma once
// Registers every game component and every UI operation of the game with the content
// loader, so the scenes and templates can name them. Idempotent.
namespace scenes {
void RegisterGameComponents();
}
