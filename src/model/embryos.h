// The embryo: cell mesh, growth state, file-header values, display arrays and its scene nodes.
#pragma once

#include "model/CVertexStruct.h"
#include "model/CycleCounts.h"
#include "model/TriangleTable.h"
#include "model/triangle.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbVec3f.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoSeparator;
class SoMaterial;
class SoMaterialBinding;
class SoCoordinate3;
class SoIndexedFaceSet;
class AncestorQuestion;
class TokenReader;
struct EmbryoFileHeader;
class StatusSink;

class embryos {
public:
    // Room in the cell array; at most cellCapacity - 1 cells are ever in use.
    static constexpr int cellCapacity = 30000;
    // Larger ancestors are slow to grow: reading one asks the user first.
    static constexpr int largeAncestorTriangles = 500;
    // The largest file the display reader takes (some 400 MB of text, 250 MB of display
    // arrays); grown embryos hold at most cellCapacity - 1 cells.
    static constexpr long maxDisplayCells = 4000000;
    static constexpr long maxDisplayTriangles = 8000000;

    embryos();
    ~embryos();
    embryos(const embryos&) = delete;
    embryos& operator=(const embryos&) = delete;

    // --- file and set-up operations (model/) ---
    int readDefaultAncestor(const std::string& path);
    int readDefaultAncestor(TokenReader& in);
    int readAncestor(const std::string& path, AncestorQuestion& question);
    int readAncestor(TokenReader& in, AncestorQuestion& question);
    int prepareGrowth();
    // A file to show holds at most maxDisplayCells vertices and maxDisplayTriangles triangles;
    // the header of a shown file is copied to header when one is given.
    int readForDisplay(const std::string& path, EmbryoFileHeader* header = nullptr);
    int readForDisplay(TokenReader& in, EmbryoFileHeader* header = nullptr);
    int write(const std::string& path) const;
    void buildShapeNode(int withMaterial);

    void recomputeNormals();
    void refreshDisplayArrays();
    // The two halves of a refresh, for steps that fill the cell entries on several threads:
    // refreshTriangleDisplay sizes every array for the current counts and rebuilds coordIndex
    // when the triangle list changed; refreshCellDisplay then fills the entries of cells
    // first .. last-1, and ranges that do not overlap may be filled at the same time.
    void refreshTriangleDisplay();
    void refreshCellDisplay(int first, int last);
    // Whether refreshTriangleDisplay would change nothing: the arrays are sized for the counts and
    // coordIndex holds the triangle list.
    bool triangleDisplayCurrent() const;
    // Every edit of the triangle list calls this, so that the next refresh rebuilds coordIndex
    // and the next triangleTable the table. Walking the list is most of a refresh's time, and
    // diffusion and force steps leave it as it is.
    void noteTriangleEdit()
    {
        triangleIndexCurrent_ = false;
        triangleTableCurrent_ = false;
    }
    // The triangle list as arrays, for cells 0 .. cellCount-1, built again after an edit of the
    // list; null when a corner is not a cell in use.
    const TriangleTable* triangleTable();

    // --- growth operations (growth/) ---
    void drawSource1();
    void drawSource2();
    void drawSource3();

    struct EdgeCells {
        short m12;
        short m13;
        short m23;
    };
    EdgeCells splitEdges(short vertex1, short vertex2, short vertex3);
    void divideTriangle(TriangleHandle node);
    void divideAll();

    void thresholdGrowth();
    void interactionGrowth();

    // Round texts of dependent removal go to status (may be null: nothing is shown).
    void dependentRemoval(StatusSink* status);
    // Bisects the undivided triangle beside dependent cell d, if there is one, keeping the
    // cells' incident-triangle lists as rebuildCellTriangles would make them.
    bool bisectBeside(short d);
    void rebuildCellTriangles();
    void bisectTriangle(TriangleHandle node, short d);
    void attachDependent(short d, short t);

    short resolveNeighbour(short cell, short neighbour) const;
    void diffuse();
    void diffuseWithPeaks();
    void clearMorphogens();

    int relaxForces();
    int hydroForces(int mode);

    // Cells in use as a view on the cell array.
    CVertexStruct& cell(int i) { return cells[static_cast<std::size_t>(i)]; }
    const CVertexStruct& cell(int i) const { return cells[static_cast<std::size_t>(i)]; }

    // --- fields ---
    int32_t triangleCount = 0;
    SoSeparator* shapeRoot = nullptr;
    uint32_t cycleCount = 0;
    int16_t lifetime1 = 0;
    int16_t lifetime2 = 0;
    int16_t lifetime3 = 0;
    int32_t seed = 0;
    // The counts of the run that made the embryo, for its file header.
    CycleCounts cycles;
    std::string ancestorName;

    // Display arrays: empty until filled by a refresh or the display reader.
    std::vector<int32_t> coordIndex;
    std::vector<SbVec3f> points;
    std::vector<SbVec3f> normals;
    std::vector<SbColor> diffuseColors;
    SoMaterial* material = nullptr;
    SoMaterialBinding* materialBinding = nullptr;
    int32_t cellCount = 0;
    std::vector<SbColor> specularColors;
    std::vector<SbColor> ambientColors;
    SoCoordinate3* coordinates = nullptr;
    SoIndexedFaceSet* faceSet = nullptr;

    // The cell array, allocated once by prepareGrowth; cells never move in memory.
    std::unique_ptr<CVertexStruct[]> cells;
    TriangleList triangles;

    float springConstant = 0.0f;
    float edgeStiffness = 0.0f;
    float meanPeak = 0.0f;
    int16_t sourceCell1 = -1;
    int16_t sourceCell2 = -1;
    int16_t sourceCell3 = -1;
    int32_t threshold1 = 255;
    int32_t threshold2 = 255;
    int32_t threshold3 = 255;

private:
    // coordIndex holds the triangle list as it is: set by a rebuild, cleared by noteTriangleEdit.
    bool triangleIndexCurrent_ = false;
    // triangleTable_ was built from the list as it is: set by a build, cleared by noteTriangleEdit.
    TriangleTable triangleTable_;
    bool triangleTableCurrent_ = false;
    // The last build found every corner among the cells in use.
    bool triangleTableBuilt_ = false;
};

// The literal refresh of every display array, the reference refreshDisplayArrays is tested against.
void referenceRefreshDisplayArrays(embryos& e);

// Contracting-force step of the shrinkage phases (mode 0 or 1); always returns 1.
int contractForce(embryos& embryo, int mode, float scale);
