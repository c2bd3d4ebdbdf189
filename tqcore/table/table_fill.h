#pragma once
// Fills the cells of a table that the user did not mark from the ones marked (the known cells).
// Positions are cell indices: the cell at row r, column c is the point (c, r). A cell for which a
// method computes no value keeps its value.
#include "table_imetamodel.h"

#include "ulvo_exception.h"

#include <functional>
#include <vector>

class FillAlgorithmError : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};

class TriangulationError : public FillAlgorithmError
{
public:
    using FillAlgorithmError::FillAlgorithmError;
};

struct KnownPoint
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class IFillMethod
{
public:
    virtual ~IFillMethod() = default;
    virtual ulvo::String name() const = 0;
    virtual void fill(IMetaModel& model, const ulvo::ModelSelection& known) = 0;
};

// The known cells inside the table in selection order, one point per cell (a cell given twice
// keeps its first place and its last value).
std::vector<KnownPoint> collectKnownPoints(IMetaModel& model, const ulvo::ModelSelection& known);

// Writes every cell that `known` does not contain and for which `value` answers true, inside one
// update bracket, column by column.
void fillUnknownCells(IMetaModel& model, const ulvo::ModelSelection& known,
                      const std::function<bool(int column, int row, double& value)>& value);

class NearestFill : public IFillMethod
{
public:
    ulvo::String name() const override;
    void fill(IMetaModel& model, const ulvo::ModelSelection& known) override;
};

class IdwFill : public IFillMethod
{
public:
    ulvo::String name() const override;
    void fill(IMetaModel& model, const ulvo::ModelSelection& known) override;
    void setPower(double power) { m_power = power; }
    double power() const { return m_power; }

private:
    double m_power = 2.0;
};

class Linear1dFill : public IFillMethod
{
public:
    ulvo::String name() const override;
    void fill(IMetaModel& model, const ulvo::ModelSelection& known) override;

private:
    std::vector<KnownPoint> m_points;
};
