#pragma once
// Registers the setup editor's makers of the fixed input pages ("Analogue", "Speed", "Internal",
// "Internal/Analogue") and of the "Maths" page of KVT setups.
namespace ryn
{

void registerInputAndMathsPages();

} // namespace ryn
