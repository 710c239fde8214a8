#pragma once
// TOptionValues: the values of the tool option bar, one live object. The
// main window owns it, the option bar writes into it the moment a box
// changes, and the document window and its tools read it when they run, so
// that every value has one home.

#include "platform/ansistring.h"
#include "platform/encoding.h"
#include "render/canvasrecords.h"

#include <memory>

class TVertex;

// Base point in world units, offsets in real units, scale factors and the
// angle in degrees: what Enter applies to the selection.
struct TOptionValues {
    double baseX = 0.0;
    double baseY = 0.0;
    // Whether each coordinate of the base point was set since the bar last
    // forgot it; the base-point marker shows only when both were.
    bool baseXSet = false;
    bool baseYSet = false;
    double dX = 0.0;
    double dY = 0.0;
    double sx = 1.0;
    double sy = 1.0;
    double angle = 0.0;
    // How drags of the selection are constrained: 0 free, 1 horizontal
    // only, 2 vertical only, 3 along the dominant axis.
    int moveDirection = 0;
    // The figure panel: the angle (degrees) and the X and Y scales with
    // which figures waiting for placement are put down.
    double zukeiAngle = 0.0;
    double zukeiScaleX = 1.0;
    double zukeiScaleY = 1.0;
    // Placed figures take the current write attributes.
    bool useWriteAttributes = false;
    // The graph button pressed last: its template vertex (null: none) and
    // whether it was an edge tool's button.
    std::shared_ptr<const TVertex> currentGraphElement;
    bool graphEdgeElementChosen = false;

    // What the tools' rubber bands read. Lengths in real units (divided by
    // the layer scale) unless said otherwise; angles in degrees; 0 for a
    // length means none.
    double boxAngle = 0.0;
    double polygonAngle = 0.0;      // also the band's base angle
    bool lineAngleSnap = false;     // 15-degree steps of lines
    double lineAngle = 0.0;         // base angle of lines and dimensions
    double lineLength = 0.0;        // fixed length of lines
    bool lineCenter = false;        // line mirrored about its start point
    bool sunpouAngleSnap = false;   // 15-degree steps of dimensions
    bool sunpouCenter = false;      // dimension mirrored about its start
    double lineWidth = 100.0;       // double line's width
    bool bandAngleSnap = false;     // 15-degree steps of bands
    double bandWidth = 75.0;
    double lineOffset = 0.0;
    double polygonOffset = 100.0;
    double centerLineLength = 0.0;  // world units, not scaled
    // The offset and rectangle tools make polygons instead of lines.
    bool drawAsPolygon = false;
    // The V-trim: its length (0: none) and whether it chamfers with an arc.
    double trimLength = 0.0;
    bool trimRChamfer = false;
    // New polygons and faces: outline, fill and texture, the texture's
    // angle (degrees) and size as typed; the tools read the texture through
    // TexAngle() and its siblings, which give 0 while the texture is off.
    bool outlineOn = true;
    bool fillOn = true;
    bool textureOn = false;
    double texAngle = 0.0;
    double texWidth = 0.0;
    double texHeight = 0.0;
    double TexAngle() const { return textureOn ? texAngle : 0.0; }
    double TexWidth() const { return textureOn ? texWidth : 0.0; }
    double TexHeight() const { return textureOn ? texHeight : 0.0; }
    // The glue-tab and roof-joint tools, which have no box on the bar: the
    // tab's width (world units, not scaled) and fold style, and the depth
    // of the roof joint.
    double tabWidth = 5.0;
    int tabFoldStyle = 2;
    double roofDepth = 2000.0;
    // The circle panel: radius in real units, tilt, start and sweep in
    // degrees; while circleFull is set circles close the full turn.
    double arcRadius = 0.0;
    double circleTilt = 0.0;
    double circleStart = 0.0;
    double circleSweep = 360.0;
    bool circleFull = true;
    // The box of given size: width and height in real units, corner
    // radius, corner count of regular figures, base position 0..8, and
    // whether its lines are grouped.
    double boxWidth = 0.0;
    double boxHeight = 0.0;
    double boxEdgeR = 0.0;
    int boxPointCount = 4;
    int boxPosition = 8;
    bool boxGroup = true;
    // The print frame: origin and enlargement.
    double printOriginX = 0.0;
    double printOriginY = 0.0;
    double printZoom = 1.0;
    // Printed in colour (else grey), and lines in black (only while not in
    // colour).
    bool printColor = true;
    bool printBlackLines = false;

    // The text strip: the font (code page 932), character width W, height
    // H and spacing D in mm, the angle in degrees, the line pitch and the
    // base position 0..8 (the anchor codes of the text boxes).
    AnsiString textFont = Sjis(u8"ＭＳ ゴシック");
    double textWidth = 3.0;
    double textHeight = 3.0;
    double textSpacing = 0.5;
    double textAngle = 0.0;
    double textPitch = 4.5;
    int textPosition = 2;
    // The text-edit strip: what "変換" gives the selected texts.
    AnsiString textEditFont = Sjis(u8"ＭＳ ゴシック");
    double textEditWidth = 3.0;
    double textEditHeight = 3.0;
    double textEditSpacing = 0.5;
    // The dimension strip: the text's font and sizes, the number format,
    // the offsets of the extension lines' start, the dimension line and
    // the extension lines' end from the measured points (mm), the
    // extension lines' angles (degrees) and the end marks of new
    // dimensions.
    AnsiString sunpouFont = Sjis(u8"ＭＳ ゴシック");
    double sunpouWidth = 3.0;
    double sunpouHeight = 3.0;
    double sunpouSpacing = 0.3;
    AnsiString sunpouTextAttr = "#,##0.0";
    double sunpouOffset1 = 1.0;
    double sunpouOffset2 = 20.0;
    double sunpouOffset3 = 21.0;
    double sunpouAngle1 = 90.0;
    double sunpouAngle2 = 90.0;
    LineEndStyle sunpouStartEnd{0.0, 0.0, 3, 15.0, 2.0, 0};
    LineEndStyle sunpouEndEnd{0.0, 0.0, 4, 15.0, 2.0, 0};
};
