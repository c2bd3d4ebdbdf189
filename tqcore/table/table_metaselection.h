#pragma once
// The selection state of one table view in model coordinates: the selected cells with anchor and
// current cell, a cursor, and one weight per table cell, 1 on selected cells and falling off over
// a soft edge (a Gaussian spread) around them.
#include "ulvo_modelselection.h"

#include <vector>

namespace ulvo
{
class Archive;
}

class MetaSelection
{
public:
    MetaSelection();

    void resize(unsigned columns, unsigned rows);
    void clear();
    void setCells(const ulvo::ModelSelection& cells);
    void recomputeWeights();
    void setSpread(double spread);
    // 0 without a soft edge.
    double spread() const;
    bool hasSpread() const;

    bool contains(const ulvo::ModelIndex& index) const;
    void setCursor(const ulvo::ModelIndex& index);
    const ulvo::ModelIndex& cursor() const { return m_cursor; }
    void collapseToCurrent();

    bool moveSelection(int dx, int dy);
    bool moveCurrent(int dx, int dy);
    bool selectEdge(int dx, int dy);
    bool extendToEdge(int dx, int dy);

    void serialize(ulvo::Archive& archive);

    const ulvo::ModelSelection& cells() const { return m_cells; }
    unsigned columns() const { return m_columns; }
    unsigned rows() const { return m_rows; }
    const std::vector<float>& weights() const { return m_weights; }
    // 0 outside the table.
    float weight(int row, int column) const;

    // Below this an edit leaves a cell alone: the single-precision epsilon.
    static constexpr float kSkipWeight = 1.1920929e-7f;

private:
    void storeSpread(double spread);
    void clampCursor();
    void spreadAround(const std::vector<int>& rowsOfCells, const std::vector<int>& columnsOfCells);
    void selectBlock(const ulvo::ModelIndex& anchor, const ulvo::ModelIndex& current);

    ulvo::ModelSelection m_cells;
    unsigned m_columns = 0;
    unsigned m_rows = 0;
    std::vector<float> m_weights;
    double m_spread;
    double m_reciprocal;
    double m_norm = 1.0;
    ulvo::ModelIndex m_cursor;
};
