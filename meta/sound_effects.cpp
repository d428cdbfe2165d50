/*
 * Forwards a named effect to the kept music manager, if any.
 */
#include "meta/sound_effects.h"

#include "meta/music_bg_manager.h"

bool SoundEffects::Play(std::string_view name) {
  MusicBGManager* manager = MusicBGManager::Kept();
  return manager && manager->PlayEffect(name);
}
