// Ellipses, circles and arcs.
#include "graphics/screen_fixture.h"

namespace milim::testing {
namespace {

class EllipseTest : public ScreenTest {
 protected:
  // Returns the pixels that one drawing leaves on a freshly reset screen, so that two drawings can
  // be compared as sets. Because of the XOR mode, an equal set also shows that no pixel was lost
  // by being put twice.
  template <typename Draw>
  static PointSet Drawn(Draw draw) {
    platform::ResetProgramState();
    SETWRITEMODE(XOR_PUT);  // a pixel put twice would cancel out
    draw();
    return Changed();
  }
};

// The walked offsets (0,2), (1,2), (2,1) and (3,0) are mirrored into 2 + 4 + 4 + 2 pixels; points
// on an axis have only one mirror image.
TEST_F(EllipseTest, SmallEllipsePutsExactlyItsTwelvePixels) {
  const PointSet expected = {{100, 98}, {100, 102}, {99, 98},  {101, 102}, {99, 102}, {101, 98},
                             {98, 99},  {102, 101}, {98, 101}, {102, 99},  {97, 100}, {103, 100}};
  EXPECT_EQ(Drawn([] { ELLIPSE(100, 100, 3, 2); }), expected);
}

TEST_F(EllipseTest, QuadrantWalkOffsets) {
  // The upper right quadrant (x >= X, y <= Y) holds the walked offsets.
  struct Case {
    std::uint16_t a, b;
    PointSet offsets;
  };
  // The flat 5x1 ellipse ends at offset 4, one short of its horizontal radius.
  for (const Case& c : {Case{4, 4, {{0, 4}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {4, 0}}},
                        Case{5, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}}}}) {
    PointSet quadrant;
    // Screen rows grow downwards, so 50 - y gives the offset above the centre.
    for (const auto& [x, y] : Drawn([&] { ELLIPSE(50, 50, c.a, c.b); }))
      if (x >= 50 && y <= 50) quadrant.insert({x - 50, 50 - y});
    EXPECT_EQ(quadrant, c.offsets) << c.a << "x" << c.b;
  }
}

TEST_F(EllipseTest, ZeroRadiusDrawsNothing) {
  EXPECT_TRUE(Drawn([] { ELLIPSE(50, 50, 0, 5); }).empty());
  EXPECT_TRUE(Drawn([] { ELLIPSE(50, 50, 5, 0); }).empty());
  EXPECT_TRUE(Drawn([] { CIRCLE(50, 50, 1); }).empty());  // vertical radius 5/6 = 0
}

// The vertical radius is 5/6 of the given one: 6 gives 5 and 12 gives 10.
TEST_F(EllipseTest, CircleCorrectsForTheAspectRatio) {
  EXPECT_EQ(Drawn([] { CIRCLE(50, 50, 6); }), Drawn([] { ELLIPSE(50, 50, 6, 5); }));
  EXPECT_EQ(Drawn([] { CIRCLE(50, 50, 12); }), Drawn([] { ELLIPSE(50, 50, 12, 10); }));
}

TEST_F(EllipseTest, EllipseIsClippedPixelByPixel) {
  const PointSet px = Drawn([] { ELLIPSE(0, 0, 10, 10); });
  EXPECT_FALSE(px.empty());
  for (const auto& [x, y] : px) EXPECT_TRUE(x >= 0 && y >= 0);
  // The axis points on the screen's edges must survive although three quarters of the outline fall
  // outside.
  EXPECT_TRUE(px.count({10, 0}) && px.count({0, 10}));
}

// A full turn starts and ends on the same point, which must be put once only or XOR would erase
// it.
TEST_F(EllipseTest, FullArcIsTheEllipse) {
  EXPECT_EQ(Drawn([] { ARC(60, 60, 3, 3, 0, 360); }), Drawn([] { ELLIPSE(60, 60, 3, 3); }));
  EXPECT_EQ(Drawn([] { ARC(60, 60, 9, 4, 0, 360); }), Drawn([] { ELLIPSE(60, 60, 9, 4); }));
}

// Angles start at the right axis point and run counterclockwise, towards smaller y.
TEST_F(EllipseTest, QuarterArcKeepsToItsQuadrantWithBothAxisPoints) {
  const PointSet px = Drawn([] { ARC(60, 60, 10, 10, 0, 90); });
  for (const auto& [x, y] : px) EXPECT_TRUE(x >= 60 && y <= 60) << x << "," << y;
  EXPECT_TRUE(px.count({70, 60}));
  EXPECT_TRUE(px.count({60, 50}));
  PointSet quadrant;
  for (const auto& p : Drawn([] { ELLIPSE(60, 60, 10, 10); }))
    if (p.first >= 60 && p.second <= 60) quadrant.insert(p);
  EXPECT_EQ(px, quadrant);
}

// The last argument is the sweep, not the end angle: 270 + 90 reaches 360, which must not be taken
// for 0 and dropped.
TEST_F(EllipseTest, ArcEndingAt360IncludesTheRightAxisPoint) {
  const PointSet px = Drawn([] { ARC(60, 60, 10, 10, 270, 90); });
  EXPECT_TRUE(px.count({70, 60}));
  EXPECT_TRUE(px.count({60, 70}));
  for (const auto& [x, y] : px) EXPECT_TRUE(x >= 60 && y >= 60) << x << "," << y;
}

TEST_F(EllipseTest, ArcsCrossingZeroAreSplit) {
  const auto split = Drawn([] {
    ARC(60, 60, 10, 10, 0, 60);
    ARC(60, 60, 10, 10, 300, 60);
  });
  // 300 + 120 passes 360, so the arc equals 300 to 360 plus 0 to 60. A start of 450 counts as 90,
  // and a sweep of 0 draws nothing.
  EXPECT_EQ(Drawn([] { ARC(60, 60, 10, 10, 300, 120); }), split);
  EXPECT_EQ(Drawn([] { ARC(60, 60, 10, 10, 450, 90); }),
            Drawn([] { ARC(60, 60, 10, 10, 90, 90); }));
  EXPECT_TRUE(Drawn([] { ARC(60, 60, 10, 10, 10, 0); }).empty());
}

TEST_F(EllipseTest, ArcOfMoreThanAFullTurnCoversTheOutline) {
  PointSet arc;
  {
    // Drawn is avoided here: a sweep of 800 goes round more than twice, and pixels put repeatedly
    // could cancel under XOR.
    platform::ResetProgramState();
    ARC(60, 60, 7, 5, 30, 800);
    arc = Changed();
  }
  EXPECT_EQ(arc, Drawn([] { ELLIPSE(60, 60, 7, 5); }));
}

}  // namespace
}  // namespace milim::testing
