#pragma once
// Parallax: layers whose textures scroll vertically by a fraction of the camera's
// movement. ParallaxCamera (on the main camera) notifies its receivers of each change of
// the camera's height; a ParallaxBackground passes the change to its layers; a
// ParallaxLayer scrolls its material's main texture.
#include <functional>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/content.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/render/material.h"

class ParallaxCamera : public platform::Component {
 public:
  // Receivers of the camera's movement, called in the order they subscribed with
  // deltaMovement = previous y - new y (negative while the camera rises). A receiver
  // whose owner is gone is skipped and dropped.
  struct Receiver {
    platform::Handle<platform::Component> owner;
    std::function<void(float)> call;
  };
  std::vector<Receiver> onCameraTranslate;

  static void DeclareFields(platform::FieldList<ParallaxCamera>&) {}
  void Subscribe(platform::Component& owner, std::function<void(float)> call);

  void Start() override;
  // In the late update, after the camera's follower has moved it: the layers scroll in
  // the same frame as the view.
  void LateUpdate() override;

 private:
  float oldPosition = 0.0f;
};

class ParallaxLayer : public platform::Component {
 public:
  // Texture offset (in tiles) per world unit of camera movement.
  float parallaxFactor = 0.0f;
  // The shared material of the layer's tiled renderer; its texture must repeat vertically.
  platform::MaterialRef material;

  static void DeclareFields(platform::FieldList<ParallaxLayer>& f);
  void Move(float delta);
  // Puts the material's texture back where it started; `offset` keeps its value, so a
  // layer enabled again continues from where it was.
  void OnDisable() override;

  platform::Vec2 Offset() const { return offset; }

 private:
  platform::Vec2 offset{};
};

class ParallaxBackground : public platform::Component {
 public:
  SceneName sceneName = SceneName::Game;
  // Found on the main camera at start when not set; without one the layers never move.
  platform::Handle<ParallaxCamera> parallaxCamera;
  std::vector<platform::Handle<ParallaxLayer>> parallaxLayers;

  static void DeclareFields(platform::FieldList<ParallaxBackground>& f);
  void Start() override;
  void Move(float delta);
};
