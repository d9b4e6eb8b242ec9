#pragma once

// Objects that read their saves again after the saves were replaced by a cloud
// download. Registered for their whole lifetime, in construction order.
class IReload {
public:
    IReload();
    // A copy is another object to reload: it registers as well.
    IReload(const IReload&);
    IReload& operator=(const IReload&) { return *this; }
    virtual ~IReload();

    virtual void reload() = 0;

private:
    friend void reloadAll();

    // Tells this object from a later one created at the same address.
    unsigned long long m_serial = 0;
};

// Calls reload() on every registered object in registration order. Objects destroyed
// during the walk are skipped; objects created during it wait for the next walk.
void reloadAll();
