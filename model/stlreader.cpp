#include "model/stlreader.h"

// Placeholder until the reader is implemented: every reader is invalid.

const float RESIN_DENSITY = 1.1f;
const float COSTO_HVL_SB = 45.0f;
const float COSTO_HVL_IB = 55.0f;
const float COSTO_HVL_CB = 65.0f;
const float COSTO_DRX_HS = 80.0f;
const float COSTO_DRX_CB = 100.0f;

void STLReader::Facet::setXValues(float) {}
void STLReader::Facet::setYValues(float) {}
void STLReader::Facet::setZValues(float) {}
void STLReader::Facet::recalculateNormals() {}
float STLReader::Facet::getArea() const { return 0; }
float STLReader::Facet::getVolume() const { return 0; }
QString STLReader::Facet::printFacet() const { return QString(); }

STLReader::STLReader(QString path) : m_filePath(path), m_valid(false) {}
STLReader::~STLReader() = default;
bool STLReader::isValid() const { return m_valid; }
QVector<STLReader::Facet> STLReader::getFacets() { return m_facets; }
float STLReader::getXMin() const { return m_xMin; }
float STLReader::getXMax() const { return m_xMax; }
float STLReader::getYMin() const { return m_yMin; }
float STLReader::getYMax() const { return m_yMax; }
float STLReader::getZMin() const { return m_zMin; }
float STLReader::getZMax() const { return m_zMax; }
float STLReader::getObjectLength() const { return 0; }
float STLReader::getObjectWidth() const { return 0; }
float STLReader::getObjectHeight() const { return 0; }
QString STLReader::getModelName() const { return QString(); }
QString STLReader::getModelFilePath() const { return m_filePath; }
float STLReader::getObjectTriangles() const { return 0; }
float STLReader::getObjectArea() const { return 0; }
float STLReader::getObjectVolume() const { return 0; }
float STLReader::getObjectMass() const { return 0; }
float STLReader::getObjectCostHVL_SB() const { return 0; }
float STLReader::getObjectCostHVL_IB() const { return 0; }
float STLReader::getObjectCostHVL_CB() const { return 0; }
float STLReader::getObjectCostDRX_HS() const { return 0; }
float STLReader::getObjectCostDRX_CB() const { return 0; }
QVector<QVector3D> STLReader::getVertices() const { return {}; }
QVector<QVector3D> STLReader::getNormals() const { return {}; }
int STLReader::whichFileType() { return 2; }
bool STLReader::parseASCIIFile(QString&) { return false; }
bool STLReader::parseBinaryFile(QString&) { return false; }
void STLReader::addFacetFromStruct(STLStruct&) {}
void STLReader::normalizeAxes() {}
