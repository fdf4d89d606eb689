#pragma once
// The density and prices the model measures use: one density for every resin, and the price per
// kg of each of the five resins named in the measures.

extern const float RESIN_DENSITY; // g/cm³, one density for every resin
extern const float COSTO_HVL_SB;  // euro per kg, Tenmora standard
extern const float COSTO_HVL_IB;  // Tenmora industrial
extern const float COSTO_HVL_CB;  // Tenmora castable
extern const float COSTO_DRX_HS;  // duravex hs
extern const float COSTO_DRX_CB;  // duravex castable
