#pragma once
// Property names of descriptions and their numbers. Classes add their own
// names (with their own numbers) and handle them in NodeExt::setProperty.
#include <string>

namespace xmlLoader {

enum PropertyId : int {
    kUnknownProperty = 0,
    kType = 25, kPos = 26, kX = 27, kY = 28, kPosInterval = 29, kPosRadius = 30, kScale = 31, kRotation = 32,
    kStrech = 33, kSize = 34, kVisible = 35, kZ = 36, kGlobalZOrder = 37, kCenter = 38, kTag = 39,
    kCascadeColor = 40, kCascadeOpacity = 41, kName = 42, kImage = 43, kBlending = 44, kAlias = 45,
    kOpacity = 46, kColor = 47, kAnimation = 48, kAction = 49, kImageN = 50, kImageS = 51, kImageD = 52,
    kEnabled = 53, kText = 54, kFont = 55, kFontTTF = 56, kFontSize = 57, kTextWidth = 58, kTextAlign = 59,
    kCallback = 60, kScaleEffect = 61, kSound = 62, kPath = 63, kTemplate = 64, kCols = 65,
    kAlignStartPos = 66, kGridSize = 67, kScissorRect = 68, kScissorEnabled = 69, kScrollEnabled = 70,
    kAllowScrollByX = 71, kAllowScrollByY = 72, kDelayOnActivate = 73, kFolder = 74, kDuration = 75,
    kHotLocalisation = 76, kMidpoint = 77, kPercent = 78, kBarRate = 79, kProgressType = 80, kResource = 81,
    kNodeEnabled = 83,
};

// The number of a property name; 0 for a name nobody registered.
int propertyId(const std::string& name);
// Adds a name with its number (a later registration of the same name wins).
void registerProperty(const std::string& name, int id);

// The largest font size a description may ask for: glyphs are drawn at that
// size, so a typo like 8000 would make every letter a huge picture.
constexpr int kMaxFontSize = 256;

} // namespace xmlLoader
