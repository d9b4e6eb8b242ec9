#pragma once

// The value of a bar between a minimum and a maximum, set by screens in code. The setters
// keep min <= value <= max and call onValueChanged after a change.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;

    // Clamped into [min, max]; notifies when v differs from the value held before, so a
    // request above a full bar still notifies.
    void setValue(double v);
    // Pulls min down to m when it lies above; the value is clamped into the new range.
    void setMax(double m);
    // Pushes max up to m when it lies below; the value is clamped into the new range.
    void setMin(double m);

    double getValue() const { return m_value; }
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }

    // (value - min) / (max - min) as the bars draw it; 0 for an empty range.
    float getFraction() const;

protected:
    virtual void onValueChanged() { }

private:
    double m_min = 0.0;
    double m_max = 1.0;
    double m_value = 0.0;
};
