#include "effect/dsp/ReflectionPath.h"
#include "effect/dsp/RoomDirectivity.h"
#include "tests/dsp/RoomFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvalin;
using korvalin::test::pi;

// The same physical arrangement can reach the directivity with angles that differ by whole
// turns (the parameters map -180..180 degrees onto ranges wider than one turn). The pickup must
// not depend on which representation arrives.
TEST (RoomDirectivity, MicrophonePickupIgnoresWholeTurnsOfTheAngles)
{
    for (int type : { omniMicrophone, cardioidMicrophone, bidirectionalMicrophone, shotgunMicrophone })
        for (double micAngle = -1.5 * pi; micAngle <= 0.5 * pi; micAngle += 0.05)
            for (double direction = -pi + 0.01; direction <= pi; direction += 0.05)
            {
                const auto reference = directivity::microphone (type, micAngle, direction);
                ASSERT_NEAR (directivity::microphone (type, micAngle - 2.0 * pi, direction), reference, 1e-9)
                    << "type " << type << " angle " << micAngle << " direction " << direction;
                ASSERT_NEAR (directivity::microphone (type, micAngle + 2.0 * pi, direction), reference, 1e-9)
                    << "type " << type << " angle " << micAngle << " direction " << direction;
            }
}

TEST (RoomDirectivity, SpeakerRadiationIgnoresWholeTurnsOfTheAngles)
{
    for (double imageAngle = -1.5 * pi; imageAngle <= 2.5 * pi; imageAngle += 0.05)
        for (double direction = -pi + 0.01; direction <= pi; direction += 0.05)
        {
            const auto reference = directivity::speaker (imageAngle, direction);
            ASSERT_NEAR (directivity::speaker (imageAngle - 2.0 * pi, direction), reference, 1e-9)
                << "angle " << imageAngle << " direction " << direction;
            ASSERT_NEAR (directivity::speaker (imageAngle + 2.0 * pi, direction), reference, 1e-9)
                << "angle " << imageAngle << " direction " << direction;
        }
}

TEST (RoomDirectivity, PatternsPeakOnAxisAndFollowTheirShapeOffAxis)
{
    // A microphone set to 0 degrees faces +y: a source straight ahead lies in direction pi/2.
    const auto facingUp = test::microphoneAngleFromDegrees (0.0);

    struct Case { int type; double offAxis; double expected; };
    const Case cases[] = {
        { omniMicrophone,          pi,        1.0 },
        { cardioidMicrophone,      0.0,       1.0 },
        { cardioidMicrophone,      pi,        0.05 },
        { cardioidMicrophone,      pi / 2.0,  0.95 * 0.5 + 0.05 },
        { bidirectionalMicrophone, pi,        1.0 },
        { bidirectionalMicrophone, pi / 2.0,  0.05 },
        { shotgunMicrophone,       0.0,       1.0 },
        { shotgunMicrophone,       pi,        0.95 * 0.6 + 0.05 },  // rear lobe
        { shotgunMicrophone,       pi / 2.0,  0.95 * 0.3 + 0.05 },  // side lobe, left
        { shotgunMicrophone,      -pi / 2.0,  0.95 * 0.3 + 0.05 },  // side lobe, right
        { 7,                       pi,        1.0 },                // unknown types act as omni
    };

    for (const auto& c : cases)
        EXPECT_NEAR (directivity::microphone (c.type, facingUp, pi / 2.0 + c.offAxis), c.expected, 1e-9)
            << "type " << c.type << " off axis " << c.offAxis;
}

TEST (RoomDirectivity, ShotgunSideLobeStaysAttenuatedWhenTheRelativeAngleIsNegative)
{
    // Microphone at -180 degrees faces -y; a source almost at -x is a quarter turn to its side.
    const auto micAngle = test::microphoneAngleFromDegrees (-180.0);
    const auto direction = -pi + 0.1;
    const auto offAxis = -pi / 2.0 + 0.1;
    const auto expected = 0.95 * std::sqrt ((std::cos (4.0 * offAxis) + 1.0) / 2.0) * 0.3 + 0.05;

    EXPECT_NEAR (directivity::microphone (shotgunMicrophone, micAngle, direction), expected, 1e-9);
}

TEST (RoomDirectivity, SpeakerSideLobeIsGatedWhenTheRelativeAngleIsNegative)
{
    // An image facing about -y, heard by a microphone to its +x side: 90 degrees off axis.
    const auto imageAngle = -1.5 * pi + 0.05;
    const auto direction = pi - 0.05;

    EXPECT_NEAR (directivity::speaker (imageAngle, direction), 0.01, 1e-12);

    // On axis it radiates fully.
    EXPECT_NEAR (directivity::speaker (imageAngle, imageAngle + 2.0 * pi), 1.0, 1e-9);
}
