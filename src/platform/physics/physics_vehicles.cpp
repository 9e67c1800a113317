/*
 * Keeps a Bullet raycast vehicle standing on the chassis body of each vehicle record.
 * updateVehicles compares the record with the body's present state, then drops, rebuilds or
 * re-arms the vehicle; buildVehicle starts by dropping the old one, so it can be called at any
 * time.
 */
#include "platform/physics/physics_world_impl.h"

#include <algorithm>

namespace gw {

// ------------------------------------------------------------------ vehicles

void PhysicsWorld::Impl::dropVehicle(VehicleRecord& v) {
    // The vehicle goes first because it refers to the raycaster and the chassis.
    v.vehicle.reset();
    v.raycaster.reset();
    if (v.chassis) v.chassis->hasVehicle = false;
    v.chassis = nullptr;
}

void PhysicsWorld::Impl::buildVehicle(VehicleRecord& v) {
    dropVehicle(v);
    RigidBody* chassisBody = v.chassisBody.get();
    BodyRecord* chassis = chassisBody ? chassisBody->record_ : nullptr;
    // The record then stays without a vehicle, and updateVehicles tries again later.
    if (!chassis || !chassis->inWorld) return;
    v.chassis = chassis;
    v.chassisGeneration = chassis->generation;
    chassis->hasVehicle = true;
    // Keeps Bullet from putting the chassis to sleep while it carries a vehicle.
    chassis->bt->forceActivationState(DISABLE_DEACTIVATION);
    attend(*chassis);
    v.raycaster = std::make_unique<detail::VehicleRaycaster>();
    v.raycaster->world = &world;
    v.raycaster->chassis = chassis->bt.get();
    v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, chassis->bt.get(), v.raycaster.get());
    // Right is x, up is y and forward is z.
    v.vehicle->setCoordinateSystem(0, 1, 2);
    float mass = std::max(chassisBody->mass(), 1e-3f);
    for (const WheelSetup& w : v.wheels) {
        btVector3 connection = toBt(localToBodyFrame(*chassis, w.connection));
        btWheelInfo& info = v.vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w.suspensionRestLength, w.radius, v.tuning, w.steered);
        info.m_suspensionStiffness = w.suspensionStiffness;
        info.m_wheelsDampingCompression = w.compressionDamping;
        info.m_wheelsDampingRelaxation = w.relaxationDamping;
        info.m_frictionSlip = w.frictionSlip;
        info.m_rollInfluence = w.rollInfluence;
        // Bullet takes the travel in centimetres: 0.3 becomes 30.
        info.m_maxSuspensionTravelCm = w.suspensionTravel * 100;
        // Twenty times the chassis weight at 9.81: a 1000 kg chassis allows 196200 N per wheel.
        info.m_maxSuspensionForce = mass * 9.81f * 20;
    }
    v.controls.assign(v.wheels.size(), WheelControl{});
    // Not an action of the world: updated by hand just before each step (see step()).
}

void PhysicsWorld::Impl::updateVehicles() {
    for (auto& vp : vehicles) {
        VehicleRecord& v = *vp;
        RigidBody* chassisBody = v.chassisBody.get();
        BodyRecord* chassis = chassisBody ? chassisBody->record_ : nullptr;
        if (!chassis || !chassis->inWorld) {
            if (v.vehicle) dropVehicle(v);
            continue;
        }
        // The generation shows a Bullet body remade under the same record, which would leave the
        // vehicle pointing at the old one.
        if (!v.vehicle || v.chassis != chassis || v.chassisGeneration != chassis->generation)
            buildVehicle(v);
        else if (!chassis->hasVehicle) {
            // Dropping another vehicle on the same chassis clears this flag, so it is set again.
            chassis->hasVehicle = true;
            chassis->bt->forceActivationState(DISABLE_DEACTIVATION);
            attend(*chassis);
        }
    }
}

VehicleRecord* PhysicsWorld::Impl::vehicleOf(const CarController& car) const {
    for (auto& v : vehicles)
        if (v->car == &car) return v.get();
    return nullptr;
}

}  // namespace gw
