/*
 * Scrolls background textures by the change in camera height between two late updates. The camera
 * component measures that change and calls its receivers; a background subscribes itself at start
 * and hands the value on to its layers, where it is scaled and added to a running offset.
 */
#include "level/parallax.h"

#include "platform/render/camera.h"
#include "platform/scene_object.h"

void ParallaxCamera::Subscribe(platform::Component& owner, std::function<void(float)> call) {
  onCameraTranslate.push_back({&owner, std::move(call)});
}

// Takes the starting height as the baseline, so the first late update reports only movement made
// since then.
void ParallaxCamera::Start() { oldPosition = Object().Position().y; }

void ParallaxCamera::LateUpdate() {
  const float y = Object().Position().y;
  if (y == oldPosition) return;
  const float delta = oldPosition - y;
  oldPosition = y;
  // A receiver may subscribe another while it runs: walk by index over a fixed count.
  const size_t n = onCameraTranslate.size();
  for (size_t i = 0; i < n; ++i)
    if (onCameraTranslate[i].owner) onCameraTranslate[i].call(delta);
  // Receivers without an owner are removed only after the walk, so the indexes it uses stay valid.
  std::erase_if(onCameraTranslate, [](const Receiver& r) { return !r.owner; });
}

void ParallaxLayer::DeclareFields(platform::FieldList<ParallaxLayer>& f) {
  f.Add("parallaxFactor", &ParallaxLayer::parallaxFactor);
  f.Add("material", &ParallaxLayer::material);
}

void ParallaxLayer::Move(float delta) {
  // With a factor of 0.1, a camera rise of 2 units (delta -2) changes offset.y by -0.2.
  offset.y += parallaxFactor * delta;
  material.Get()->mainTextureOffset = offset;
}

void ParallaxLayer::OnDisable() { material.Get()->mainTextureOffset = {0, 0}; }

void ParallaxBackground::DeclareFields(platform::FieldList<ParallaxBackground>& f) {
  f.Add("sceneName", &ParallaxBackground::sceneName);
  f.Add("parallaxCamera", &ParallaxBackground::parallaxCamera);
  f.Add("parallaxLayers", &ParallaxBackground::parallaxLayers);
}

void ParallaxBackground::Start() {
  if (!parallaxCamera)
    if (platform::Camera* main = platform::Camera::Main())
      parallaxCamera = main->Object().GetComponent<ParallaxCamera>();
  if (!parallaxCamera) return;
  parallaxCamera->Subscribe(*this, [this](float delta) { Move(delta); });
}

void ParallaxBackground::Move(float delta) {
  for (auto& layer : parallaxLayers)
    if (layer) layer->Move(delta);
}
