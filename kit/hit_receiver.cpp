#include "kit/hit_receiver.hpp"

namespace tl::kit {

void HitReceiver::OnHit(const RaycastHit&, GameObject&) {}
void HitReceiver::playImpactSound(const Vec3&) {}

}  // namespace tl::kit
