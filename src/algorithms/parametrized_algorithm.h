#pragma once

#include <map>
#include <string>

/// A table of an algorithm's settings by name ("[01] Sigma") with their values
/// as text. It only describes them: the run operations take their settings as
/// arguments.
class CParametrizedAlgorithm {
public:
    using Parameters = std::map<std::string, std::string>;

    virtual ~CParametrizedAlgorithm() = default;
    virtual Parameters getParameters() const { return m_parameters; }
    virtual void setParameters(const Parameters& parameters)
    {
        if (&parameters != &m_parameters)
            m_parameters = parameters;
    }

protected:
    Parameters m_parameters;
};

/// Marks the image algorithms.
class CImageAlgorithm {};
