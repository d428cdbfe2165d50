#pragma once
// Obstacle pace: the generator quickens the dangers it makes higher up. A new obstacle's
// sideways movers (a patrol, Addict, and a chaser, Haunting, on the object or any of its
// descendants) get their speed multiplied by `factor` (1: as the template has it).
// A falling danger (Brick) keeps its speed: what makes it fair is the time between its
// sign and its fall, and a quicker fall would only shorten that.
namespace platform {
class SceneObject;
}

void QuickenObstacle(platform::SceneObject& obstacle, float factor);
