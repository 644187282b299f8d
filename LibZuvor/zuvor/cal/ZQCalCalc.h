#pragma once
// Stateless daily figures from a person's profile: energy need, healthy BMI
// range and the recommended bounds of one value kind for a life stage.
// Results are in base units; a negative result means no bound.
//
// A weight or height of 0 or less is taken as it comes: the energy need is
// worked out from it, the Energy and Weight kinds give no bound, and the
// Energy (Exercise), (Active), (Food) and (Measured) kinds continue from an
// Energy maximum of -1. The calorie manager always passes its own defaults
// (160 cm, 50 kg), so this only shows for callers that pass raw zeros.
#include <utility>

namespace ZQTarvel {

class ZQCalCalc
{
public:
    // Energy in kJ used over the given seconds.
    static double cal_energy_need(bool male, double height, double weight, double age, double bodyFat,
                                  int activityLevel, int pregnancyStage, int seconds, int method);
    // Lower and upper body-mass index (kg per square metre).
    static std::pair<double, double> cal_bmi_range(double age, bool male);
    static double cal_intake_minimum(int valueKind, double age, bool male, int pregnancyStage, int activityLevel,
                                     double height, double weight, double weightMinimum, double weightMaximum,
                                     double bodyFat, double energyMinimum, double energyMaximum,
                                     double energyAdjustment, int method);
    static double cal_intake_maximum(int valueKind, double age, bool male, int pregnancyStage, int activityLevel,
                                     double height, double weight, double weightMinimum, double weightMaximum,
                                     double bodyFat, double energyMinimum, double energyMaximum,
                                     double energyAdjustment, int method);
};

} // namespace ZQTarvel
