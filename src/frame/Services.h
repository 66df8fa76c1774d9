#pragma once

#include <QtGlobal>

#include <memory>
#include <typeindex>
#include <unordered_map>

// What modules publish for each other while declaring (the store, the
// companion, the disk scanner…) and look up while connecting. One object per
// type; a lookup of something nobody published is null, so a module built
// without its peers still runs.
class Services {
public:
    template <typename T>
    void publish(T& service)
    {
        m_services[std::type_index(typeid(T))] = &service;
    }
    // Keeps `service` alive for as long as the services are.
    template <typename T>
    void own(std::shared_ptr<T> service)
    {
        publish<T>(*service);
        m_owned.push_back(std::move(service));
    }
    // Takes `service` back (its owner is going); another's stays.
    template <typename T>
    void withdraw(const T& service)
    {
        const auto it = m_services.find(std::type_index(typeid(T)));
        if (it != m_services.end() && it->second == static_cast<const void*>(&service))
            m_services.erase(it);
    }
    template <typename T>
    T* find() const
    {
        const auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second);
    }
    // A service the caller cannot do without.
    template <typename T>
    T& get() const
    {
        T* service = find<T>();
        Q_ASSERT_X(service, "Services::get", typeid(T).name());
        return *service;
    }

private:
    std::unordered_map<std::type_index, void*> m_services;
    std::vector<std::shared_ptr<void>> m_owned;
};
